#include "device/SBCUtil.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

using sorvel::SBCUtil;
using namespace sorvel::test;

namespace {

// The codec delays its output by this many samples (73 for 8 subbands).
constexpr int kCodecDelay = 73;

}  // namespace

TEST(SBCUtil, DecodesLikeSbcdecAndComesCloseToTheSource) {
    struct Case {
        const char* frames;
        const char* reference;
        const char* source;
        double minSnr;
    };
    const Case cases[] = {
        {"tone.sbc", "tone.sbcdec.pcm", "tone.pcm", 26.0},
        {"tone_snr.sbc", "tone_snr.sbcdec.pcm", "tone.pcm", 26.0},
        {"hello.sbc", "hello.sbcdec.pcm", "hello.pcm", 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // The decoder carries its filter state on; a fresh one matches sbcdec from the first sample.
        sorvel::SharedInstance<SBCUtil>::reset();
        const QByteArray frames = deviceFixture(c.frames);
        ASSERT_EQ(frames.size() % 32, 0);
        const auto pcm = SBCUtil::shareInstance()->sbc2PCM(frames);
        ASSERT_TRUE(pcm.has_value());
        // 128 samples of 16 bits per frame, sample for sample what the independent decoder gives.
        EXPECT_EQ(pcm->size(), frames.size() / 32 * 256);
        EXPECT_EQ(*pcm, deviceFixture(c.reference));
        EXPECT_GT(snrDb(samplesOf(deviceFixture(c.source)), samplesOf(*pcm), kCodecDelay), c.minSnr);
    }
}

TEST(SBCUtil, EmptyInputGivesNothingAndShortInputGivesEmptyPcm) {
    auto* sbc = SBCUtil::shareInstance();
    EXPECT_FALSE(sbc->sbc2PCM(QByteArray()).has_value());
    const QByteArray frames = deviceFixture("tone.sbc");
    for (int size : {1, 31}) {
        const auto pcm = sbc->sbc2PCM(frames.left(size));
        ASSERT_TRUE(pcm.has_value()) << size;
        EXPECT_TRUE(pcm->isEmpty()) << size;
    }
    // A trailing part shorter than a frame adds nothing.
    const auto pcm = sbc->sbc2PCM(frames.left(32 + 20));
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->size(), 256);
}

TEST(SBCUtil, AnyBadFrameMakesTheWholeResultNothing) {
    const QByteArray good = deviceFixture("tone.sbc").left(96);
    auto corrupt = [&](int offset, char value) {
        QByteArray bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"bad sync byte in frame 2", corrupt(32, '\x9d')},
        {"bad CRC in frame 2", corrupt(32 + 3, static_cast<char>(good[32 + 3] ^ 0x55))},
        {"bad header (bitpool 200) in frame 1", corrupt(2, static_cast<char>(200))},
        {"34-byte frames of bitpool 13", deviceFixture("tone_bitpool13.sbc").left(96)},
        {"zeros", QByteArray(64, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SBCUtil::shareInstance()->sbc2PCM(c.bytes).has_value()) << c.what;
    }
    // The good frames still decode after the failures.
    EXPECT_EQ(SBCUtil::shareInstance()->sbc2PCM(good).value_or(QByteArray()).size(), 3 * 256);
}
