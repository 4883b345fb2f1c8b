#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace sorvel::test {

// Points the program's resource folder at a private temporary folder for as long as it lives, so a test can
// give the code its own (or a broken, or no) language.json and strings tables.
class ResourcesOverride {
  public:
    ResourcesOverride()
        : previous_(qgetenv("SORVEL_RESOURCES_DIR")),
          hadPrevious_(qEnvironmentVariableIsSet("SORVEL_RESOURCES_DIR")) {
        qputenv("SORVEL_RESOURCES_DIR", dir_.path().toUtf8());
    }
    ~ResourcesOverride() {
        if (hadPrevious_) {
            qputenv("SORVEL_RESOURCES_DIR", previous_);
        } else {
            qunsetenv("SORVEL_RESOURCES_DIR");
        }
    }
    ResourcesOverride(const ResourcesOverride&) = delete;
    ResourcesOverride& operator=(const ResourcesOverride&) = delete;

    QString path() const { return dir_.path(); }

    // Writes a file below the folder (creating its folders) and returns its path.
    QString write(const QString& relativePath, const QByteArray& content) const {
        const QString full = dir_.path() + "/" + relativePath;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
        }
        return full;
    }

  private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

}  // namespace sorvel::test
