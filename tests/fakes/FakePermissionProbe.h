/*
 * Keeps microphone and speech permission states in public fields. It counts each request and
 * queues its completion until the test answers. An answer first updates the stored state, then
 * runs every queued completion, so completions that read the status see the answer.
 */
#pragma once

#include "platform/PermissionProbe.h"

#include <functional>
#include <vector>

namespace sorvel::test {

// Permission states set by the test. Requests are kept until the test answers them (answerMicrophone /
// answerSpeech), on whatever thread it likes, as the system's prompts would.
class FakePermissionProbe : public PermissionProbe {
  public:
    int microphoneStatus() override { return mic; }
    void requestMicrophoneAccess(std::function<void(bool granted)> completion) override {
        ++micRequests;
        micCompletions.push_back(std::move(completion));
    }
    int speechRecognitionStatus() override { return speech; }
    void requestSpeechRecognitionAuthorization(std::function<void(int status)> completion) override {
        ++speechRequests;
        speechCompletions.push_back(std::move(completion));
    }

    void answerMicrophone(bool granted) {
        mic = granted ? kMicAuthorized : kMicDenied;
        // The queue is moved out and cleared before anything runs. A completion that requests
        // again therefore queues for the next answer instead of running in this loop or altering
        // the vector being walked.
        auto pending = std::move(micCompletions);
        micCompletions.clear();
        for (auto& completion : pending)
            completion(granted);
    }
    void answerSpeech(int status) {
        // The status is stored as given, whereas answerMicrophone maps its flag to kMicAuthorized
        // or kMicDenied.
        speech = status;
        auto pending = std::move(speechCompletions);
        speechCompletions.clear();
        for (auto& completion : pending)
            completion(status);
    }

    int mic = kMicAuthorized;
    int speech = kSpeechAuthorized;
    int micRequests = 0;
    int speechRequests = 0;
    std::vector<std::function<void(bool)>> micCompletions;
    std::vector<std::function<void(int)>> speechCompletions;
};

}  // namespace sorvel::test
