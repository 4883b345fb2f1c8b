/*
 * Names and prunes the WAV recordings of a folder. freeName tries stamp.wav, then stamp_2.wav,
 * stamp_3.wav and so on until a name is free. keepNewest takes the names made of 14 digits and an
 * optional _counter, sorts them oldest first and deletes the oldest, so that kept remain together
 * with the current file.
 */
#include "voice/audio/RecordingFiles.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace sorvel::RecordingFiles {
namespace {
const QRegularExpression& recordingName() {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{14})(?:_(\d+))?\.wav$)"));
    return pattern;
}
}  // namespace

QString freeName(const QString& folder, const QString& stamp) {
    const QDir dir(folder);
    QString name = stamp + QStringLiteral(".wav");
    for (int counter = 2; QFileInfo::exists(dir.filePath(name)); ++counter) {
        name = QStringLiteral("%1_%2.wav").arg(stamp).arg(counter);
    }
    return name;
}

int keepNewest(const QString& folder, int kept, const QString& current) {
    // (time stamp, counter within its second) orders the recordings from oldest to newest.
    QList<std::pair<std::pair<QString, int>, QString>> recordings;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = recordingName().match(name);
        if (match.hasMatch() && name != current) {
            // A name without a counter is the first of its second, so it ranks as 1, ahead of _2.
            const int counter = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
            recordings.append({{match.captured(1), counter}, name});
        }
    }
    // The 14-digit stamps have a fixed width, so sorting them as text orders them by time. The
    // counter is compared as a number, so _10 sorts after _9.
    std::sort(recordings.begin(), recordings.end());
    // Room is left for kept−1 recordings beside the current one. With 105 other recordings and
    // kept 100, surplus is 6 and the six oldest go. A negative surplus deletes nothing, and kept 0
    // deletes every other recording.
    const qsizetype surplus = recordings.size() - std::max(0, kept - 1);
    int deleted = 0;
    for (qsizetype i = 0; i < surplus; ++i) {
        if (QFile::remove(dir.filePath(recordings[i].second))) {
            ++deleted;
        } else {
            KXLog("cannot delete the old recording %1", recordings[i].second);
        }
    }
    return deleted;
}

}  // namespace sorvel::RecordingFiles
