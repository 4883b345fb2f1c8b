#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace sorvel::test {

// Records what a recogniser reports to its delegate: every text with its type and final apply, every error,
// and both together in order as `items`.
class RecordingAsrDelegate : public AudioAsrSuperServiceDelegate {
  public:
    struct Report {
        QString text;
        AsrResultType type;
        AsrResultType finalApply;
    };

    void backAudioIdentificationText(const QString& text, AsrResultType type, AsrResultType apply) override {
        reports.push_back({text, type, apply});
        if (type == AsrResultTypeFinal) {
            items << QString("final:%1:%2").arg(apply).arg(text);
        } else {
            items << QString("partial:%1:%2").arg(type).arg(text);
        }
    }
    void backAudioIdentificationError(const QString& message) override {
        errors << message;
        items << "error:" + message;
    }

    bool hasFinal() const {
        return std::any_of(reports.begin(), reports.end(),
                           [](const Report& r) { return r.type == AsrResultTypeFinal; });
    }
    // True once the last thing reported was the final text or an error.
    bool ended() const {
        return !items.isEmpty() && (items.last().startsWith("final:") || items.last().startsWith("error:"));
    }
    // The text and final apply of the last final report; empty and AsrResultTypeNone before there is one.
    QString finalText() const {
        const Report* report = lastFinal();
        return report ? report->text : QString();
    }
    AsrResultType finalApplied() const {
        const Report* report = lastFinal();
        return report ? report->finalApply : AsrResultTypeNone;
    }
    // The types of the partial texts, in order.
    QList<AsrResultType> partialTypes() const {
        QList<AsrResultType> types;
        for (const Report& report : reports) {
            if (report.type != AsrResultTypeFinal) {
                types << report.type;
            }
        }
        return types;
    }

    std::vector<Report> reports;
    QStringList errors;
    // "partial:<type>:<text>", "final:<apply>:<text>" or "error:<message>", in the order they came.
    QStringList items;

  private:
    const Report* lastFinal() const {
        const auto it = std::find_if(reports.rbegin(), reports.rend(),
                                     [](const Report& r) { return r.type == AsrResultTypeFinal; });
        return it == reports.rend() ? nullptr : &*it;
    }
};

}  // namespace sorvel::test
