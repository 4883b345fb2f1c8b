#pragma once

#include "foundation/KXNetBaseScene.h"

namespace sorvel {

// A one-shot speech request to the Baidu speech service: the PCM body is POSTed as "audio/pcm;rate=16000"
// to "<baidu_speech/base_url>/server_api", or to the address set with setMyRequestURL. Nothing in the program
// sends it.
class KXBaiduAsrNetScene : public KXNetBaseScene {
  public:
    static constexpr const char* kBaseUrlKey = "baidu_speech/base_url";

    void setMyRequestURL(const QString& url) { myRequestURL_ = url; }

    QString requestURL() const override {
        return myRequestURL_.isEmpty() ? baseAddress(kBaseUrlKey) + QStringLiteral("/server_api")
                                       : myRequestURL_;
    }
    QString httpMethod() const override { return QStringLiteral("POST"); }
    QMap<QString, QString> requestHeader() const override {
        return {{QStringLiteral("Content-Type"), QStringLiteral("audio/pcm;rate=16000")}};
    }
    QString resultCodeParsingField() const override { return QStringLiteral("err_no"); }
    QString resultMessageParsingField() const override { return QStringLiteral("err_msg"); }
    QString resultDataOneFloorParsingField() const override { return QStringLiteral("result"); }
    QStringList requiredSettings() const override {
        return myRequestURL_.isEmpty() ? QStringList{kBaseUrlKey} : QStringList{};
    }

  private:
    QString myRequestURL_;
};

}  // namespace sorvel
