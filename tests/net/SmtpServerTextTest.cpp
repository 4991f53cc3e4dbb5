// SPDX-License-Identifier: MIT
#include "net/SmtpServerText.h"

#include <gtest/gtest.h>

namespace {

std::string urlOf(std::string_view text)
{
    std::string error;
    const auto server = ParseSmtpServer(text, error);
    return server ? server->url() : "error: " + error;
}

TEST(SmtpServerText, AcceptsHostHostPortAndUrls)
{
    EXPECT_EQ(urlOf("mail.example.test"), "smtp://mail.example.test:25");
    EXPECT_EQ(urlOf(" mail.example.test:2525 "), "smtp://mail.example.test:2525");
    EXPECT_EQ(urlOf("smtp://mail.example.test"), "smtp://mail.example.test:25");
    EXPECT_EQ(urlOf("SMTP://mail.example.test:587/"), "smtp://mail.example.test:587");
    EXPECT_EQ(urlOf("smtps://mail.example.test"), "smtps://mail.example.test:465");
    EXPECT_EQ(urlOf("smtps://mail.example.test:1465"), "smtps://mail.example.test:1465");
    EXPECT_EQ(urlOf("127.0.0.1:1025"), "smtp://127.0.0.1:1025");
    EXPECT_EQ(urlOf("[::1]:1025"), "smtp://[::1]:1025");
    EXPECT_EQ(urlOf("::1"), "smtp://[::1]:25");
    EXPECT_EQ(urlOf("smtp://[::1]"), "smtp://[::1]:25");
    EXPECT_EQ(urlOf("[2001:db8:0:0:0:0:0:25]:587"), "smtp://[2001:db8:0:0:0:0:0:25]:587");
    EXPECT_EQ(urlOf("::ffff:192.0.2.1"), "smtp://[::ffff:192.0.2.1]:25");
}

TEST(SmtpServerText, RefusesWhatIsNotAServer)
{
    for (const char* text :
         {"", "   ", "http://mail.example.test", "smtp://user:pass@mail.example.test", "user@mail.example.test",
          "mail.example.test:0", "mail.example.test:65536", "mail.example.test:", "mail.example.test:25x",
          "mail example test", "mail.example.test/path?x", "[::1", "[::1]x", "[mail]:25", "a:b:c", "[1:::2]",
          "[12345::1]", "[1:2:3:4:5:6:7]", "mail.example.test\r\nRCPT"}) {
        EXPECT_TRUE(urlOf(text).starts_with("error: ")) << '"' << text << "\" gave " << urlOf(text);
    }
    std::string error;
    ParseSmtpServer("smtp://u:p@host", error);
    EXPECT_NE(error.find("account"), std::string::npos) << error;
}

TEST(SmtpServerText, LoopbackIsThisMachineOnly)
{
    for (const char* host :
         {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1", "0:0:0:0:0:0:0:1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    }
    for (const char* host : {"mail.example.test", "10.0.0.1", "128.0.0.1", "127.0.0.256", "127.0.0", "127.0.0.1.nip.io",
                             "localhost.example.test", "::2", "", "0.0.0.0"}) {
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
    }
}

} // namespace
