/*
 * Turns the microphone input's deliveries of any size into fixed 1280-byte chunks. onData gathers
 * bytes in pending_ and cuts off whole chunks; processAudioBuffer pads short ones and, while
 * recording, hands each to the block and the level meter. stopRecord flushes the remainder, and
 * after it only the first chunk still reaches the block. isRecording_ and stopped_ together allow
 * a single start per object.
 */
#include "voice/audio/KXAudioQueueCapture.h"

#include "platform/Log.h"
#include "platform/Seam.h"
#include "voice/audio/AudioLevel.h"

namespace sorvel {

KXAudioQueueCapture::KXAudioQueueCapture() : input_(Seam<Microphone>::get().createInput()) {
    KXLog("缓存区大小%1", kBufferBytes);
}

KXAudioQueueCapture::~KXAudioQueueCapture() {
    stopRecord();
}

bool KXAudioQueueCapture::startRecordWithBlock(Block block) {
    if (isRecording_ || stopped_) {
        return false;  // one recording per capture
    }
    block_ = std::move(block);
    chunksAfterStop_ = 0;
    if (!input_->start([this](const QByteArray& pcm) { onData(pcm); })) {
        error_ = input_->errorString();
        KXLog("microphone capture cannot start: %1", error_);
        // A failed start also marks the capture stopped, so this object never retries; a new
        // capture has to be made.
        stopped_ = true;
        return false;
    }
    isRecording_ = true;
    return true;
}

void KXAudioQueueCapture::stopRecord() {
    if (!isRecording_) {
        return;
    }
    isRecording_ = false;
    stopped_ = true;
    input_->stop();  // what the device still held arrives through onData as after-stop chunks
    if (!pending_.isEmpty()) {
        // The remainder becomes a zero-padded chunk. isRecording_ is already false, so it is
        // treated as an after-stop chunk, and it is the one passed on only if no chunk arrived
        // during input_->stop().
        processAudioBuffer(std::exchange(pending_, QByteArray()));
    }
}

void KXAudioQueueCapture::onData(const QByteArray& pcm) {
    pending_.append(pcm);
    // For example, 3000 pending bytes give two chunks of 1280 and leave 440 for the next delivery.
    while (pending_.size() >= kBufferBytes) {
        processAudioBuffer(pending_.left(kBufferBytes));
        pending_.remove(0, kBufferBytes);
    }
}

void KXAudioQueueCapture::processAudioBuffer(QByteArray chunk) {
    if (chunk.size() < kBufferBytes) {
        chunk.append(QByteArray(kBufferBytes - chunk.size(), '\0'));
    }
    if (isRecording_) {
        if (block_) {
            block_(chunk);
        }
        // Only chunks delivered while recording move the meter.
        isQuite(chunk);
        return;
    }
    // After the stop only the first chunk still goes on: the end of what was said.
    if (chunksAfterStop_++ == 0 && block_) {
        block_(chunk);
    }
}

int KXAudioQueueCapture::isQuite(const QByteArray& chunk) {
    return meterAudioLevel(chunk);
}

}  // namespace sorvel
