// Fuzzes the desktop entry reader: the group and key lines, the localised names and the Exec splitting.
#include "FuzzSupport.h"
#include "platform/linux/DesktopEntryFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using sorvel::DesktopEntryFile;
    const DesktopEntryFile entry = DesktopEntryFile::parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const char* locale : {"zh_CN.UTF-8", "sr_RS@latin", ""}) {
        (void)entry.localeString("Name", QString::fromLatin1(locale));
    }
    (void)entry.boolean("NoDisplay");
    (void)DesktopEntryFile::execArguments(entry.value("Exec").value_or(QString()), "icon", "Name",
                                          "/usr/share/applications/a.desktop");
    return 0;
}
