// Which addresses of an AI assistant page are files, under which extension, and what may be written.
#include "shell/web/AiDownloadRules.h"

#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

// Pins which addresses count as file downloads.
TEST(AiDownloadRulesTest, WhichAddressesAreDownloads) {
    struct Case {
        const char* address;
        bool download;
    };
    // The rows show that the query is ignored and the path's ending decides, so a known ending
    // inside the query does not count. data: addresses count only for image and attachment types,
    // and a scheme other than http can still be a download.
    for (const Case& c : {Case{"https://ai.example/files/report.pdf", true},
                          Case{"https://ai.example/files/report.pdf?sig=1&t=2", true},
                          Case{"https://ai.example/files/report.PDF", false},  // endings are case-sensitive
                          Case{"https://ai.example/files/report?x=pdf.html", false},
                          Case{"https://ai.example/notes-txt", true},  // no dot needed
                          Case{"https://ai.example/chat", false}, Case{"data:image/png;base64,AAAA", true},
                          Case{"data:attachment/file;base64,AAAA", true},
                          Case{"data:text/plain,hello", false}, Case{"ftp://ai.example/a.zip", true}}) {
        EXPECT_EQ(AiDownloadRules::isDownload(c.address), c.download) << c.address;
    }
}

TEST(AiDownloadRulesTest, ExtensionsAndWhatMayBeWritten) {
    struct Case {
        const char* fileName;
        const char* address;
        const char* extension;
        bool allowed;
    };
    // The extension comes from the part of the file name after its last dot ("archive.tar.zip"
    // gives "zip"), or the whole name when there is no dot. An empty name falls back to the data
    // address's type, with octet-stream mapped to "xlsx", attachment/file to "jpeg" and x-sh to
    // nothing.
    for (const Case& c : {Case{"report.pdf", "https://ai.example/x", "pdf", true},
                          Case{"archive.tar.zip", "http://ai.example/x", "zip", true},
                          Case{"page.html", "https://ai.example/x", "html", false},
                          Case{"", "https://ai.example/x", "", false},
                          Case{"README", "https://ai.example/x", "README", false},
                          Case{"run.sh", "https://ai.example/x", "sh", false},
                          Case{"app.desktop", "https://ai.example/x", "desktop", false},
                          Case{"", "data:application/octet-stream;base64,AA==", "xlsx", true},
                          Case{"", "data:image/png;base64,AA==", "png", true},
                          Case{"", "data:attachment/file;base64,AA==", "jpeg", true},
                          Case{"", "data:audio/mpeg;base64,AA==", "mpeg", true},
                          Case{"", "data:application/x-sh;base64,AA==", "", false}}) {
        // Both checks run on the same derived extension, so a wrong mapping shows up in the first
        // expectation.
        const QString extension = AiDownloadRules::getFileSuffixWithFileName(c.fileName, c.address);
        EXPECT_EQ(extension, c.extension) << c.address << " " << c.fileName;
        // Page, shell-script and desktop-entry extensions are refused, as are a dotless name and
        // an empty extension.
        EXPECT_EQ(AiDownloadRules::isAllowedExtension(extension), c.allowed) << extension.toStdString();
    }
}

TEST(AiDownloadRulesTest, DataAddressesAndFileNames) {
    // Base64 payloads are decoded, and plain payloads are percent-decoded.
    EXPECT_EQ(AiDownloadRules::dataUrlBytes("data:text/plain;base64,aGVsbG8="), QByteArray("hello"));
    EXPECT_EQ(AiDownloadRules::dataUrlBytes("data:text/plain,a%20b"), QByteArray("a b"));
    // Invalid base64, a data address without a comma and a non-data address all give no bytes.
    EXPECT_EQ(AiDownloadRules::dataUrlBytes("data:text/plain;base64,@@@"), std::nullopt);
    EXPECT_EQ(AiDownloadRules::dataUrlBytes("data:no-comma"), std::nullopt);
    EXPECT_EQ(AiDownloadRules::dataUrlBytes("https://x/a,b"), std::nullopt);

    // A quoted file name keeps its space.
    EXPECT_EQ(AiDownloadRules::fileNameFromContentDisposition("attachment; filename=\"a b.pdf\""), "a b.pdf");
    // The filename* form, percent-encoded UTF-8, takes precedence over the plain filename.
    EXPECT_EQ(AiDownloadRules::fileNameFromContentDisposition("attachment; filename=x.txt; "
                                                              "filename*=UTF-8''%E6%8A%A5%E5%91%8A.docx"),
              QStringLiteral("报告.docx"));
    // A header without any file name gives an empty text.
    EXPECT_EQ(AiDownloadRules::fileNameFromContentDisposition("inline"), "");
}

// The blob address enters the script as a JSON string: a quote in it cannot end the string.
TEST(AiDownloadRulesTest, BlobAddressIsQuotedInTheScript) {
    // A single quote and a closing parenthesis in the address stay inside a double-quoted string
    // literal, so the open call's argument is not cut short.
    const QString script = AiDownloadRules::blobReadScript("blob:https://ai.example/1');alert('x");
    EXPECT_TRUE(script.contains("xhr.open('GET', \"blob:https://ai.example/1');alert('x\", true)"));
    // A double quote in the address is escaped as \" and cannot close the literal.
    EXPECT_TRUE(
        AiDownloadRules::blobReadScript("blob:x\"+alert(1)+\"").contains(R"("blob:x\"+alert(1)+\"")"));
}

}  // namespace
}  // namespace sorvel::test
