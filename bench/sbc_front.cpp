// The SBC front (SBCUtil::sbc2PCM) against a bare libsbc decode loop over the same frames, in one run.
// The front adds a copy of each frame into its work buffer, the append to the PCM block and the optional.
#include "device/SBCUtil.h"

#include <benchmark/benchmark.h>
#include <sbc/sbc.h>

#include <QByteArray>
#include <QFile>

#include <vector>

namespace {

QByteArray frames() {
    QFile file(QStringLiteral(SORVEL_BENCH_DATA_DIR "/device/hello.sbc"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

void BareLibsbc(benchmark::State& state) {
    const QByteArray input = frames();
    sbc_t sbc;
    sbc_init(&sbc, 0);
    std::vector<char> pcm(static_cast<size_t>(input.size() / 32 * 256));
    for (auto _ : state) {
        size_t total = 0;
        for (qsizetype offset = 0; offset + 32 <= input.size(); offset += 32) {
            size_t written = 0;
            sbc_decode(&sbc, input.constData() + offset, 32, pcm.data() + total, pcm.size() - total,
                       &written);
            total += written;
        }
        benchmark::DoNotOptimize(pcm.data());
        benchmark::DoNotOptimize(total);
    }
    sbc_finish(&sbc);
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BareLibsbc);

void SbcFront(benchmark::State& state) {
    const QByteArray input = frames();
    sorvel::SBCUtil* front = sorvel::SBCUtil::shareInstance();
    for (auto _ : state) {
        auto pcm = front->sbc2PCM(input);
        benchmark::DoNotOptimize(pcm);
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(SbcFront);

}  // namespace
