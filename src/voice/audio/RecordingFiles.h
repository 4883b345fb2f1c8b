#pragma once

#include <QString>

namespace sorvel::RecordingFiles {

// How many recordings the Documents folder keeps: starting a recording deletes the oldest beyond this.
constexpr int kKeptRecordings = 100;

// "<stamp>.wav", or "<stamp>_2.wav", "<stamp>_3.wav", ... when recordings of the same second exist already.
QString freeName(const QString& folder, const QString& stamp);

// Deletes the oldest recordings in `folder` (by the time in their names) so that `kept` remain, counting
// `current`, which is never deleted. Other files are left alone. Returns how many were deleted.
int keepNewest(const QString& folder, int kept, const QString& current);

}  // namespace sorvel::RecordingFiles
