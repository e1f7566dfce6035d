// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/update/update_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "chipbench/texts/current_language.h"
#include "tests/update/loopback_http_server.h"

namespace chipbench {
namespace {

using testing::HttpReply;
using testing::LoopbackHttpServer;

// Runs the update check against loopback endpoints and compares the messages it shows. A test
// prepares a canned descriptor, RunCheck fetches it through the check on a worker thread, and the
// message callback collects each caption, text and box kind as a Shown. The strings are owned
// copies, because the callback receives only views. The current language is shared by the whole
// process, so the fixture sets it to English around each test.
struct Shown {
  std::string caption;
  std::string text;
  BoxKind box;
};

// Runs the check on its own thread, as start-up does, and returns the messages it showed.
std::vector<Shown> RunCheck(const std::string& url, FirmwareCharacters installed) {
  std::vector<Shown> shown;
  UpdateCheck check;
  check.url = url;
  check.installedFirmware = installed;
  check.showMessage = [&shown](std::string_view caption, std::string_view text, BoxKind box) {
    shown.push_back({std::string(caption), std::string(text), box});
  };
  // The thread gets its own copy of check, but the copied callback still refers to the local
  // vector. Joining before the return keeps that reference valid and lets the vector be read
  // without a lock.
  std::thread worker(RunUpdateCheck, check);
  worker.join();
  return shown;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // A proxy from the environment must not carry loopback requests elsewhere.
  static void SetUpTestSuite() { ::setenv("no_proxy", "*", 1); }
  void SetUp() override { SetCurrentLanguage(Language::English); }
  void TearDown() override { SetCurrentLanguage(Language::English); }
};

enum class Expect { Nothing, Program, Firmware };

// The body is the raw descriptor and installed the firmware version the programmer is said to
// have, so {'1', '4', '1'} stands for 1.41.
struct UpdateCase {
  const char* name;
  int status;
  std::string body;
  FirmwareCharacters installed;
  Expect expect;
};

// A descriptor is four characters of model, two of program version and three of firmware:
// 725923142 means model 7259, program 2.3, firmware 1.42. Program 2.2 alone brings no message,
// while 2.3 and 2.a do. A newer program hides newer firmware, since one message at most is
// expected.
const UpdateCase kCases[] = {
    {"8 bytes", 200, "72592214", {'1', '4', '1'}, Expect::Nothing},
    {"9 bytes", 200, "725922142", {'1', '4', '1'}, Expect::Firmware},
    {"bytes after the ninth ignored", 200, "725922142xyz", {'1', '4', '1'}, Expect::Firmware},
    {"program 2.3 wins over newer firmware", 200, "725923142", {'1', '4', '1'}, Expect::Program},
    {"program 2.1 and newer firmware", 200, "725921142", {'1', '4', '1'}, Expect::Firmware},
    {"equal versions", 200, "725922141", {'1', '4', '1'}, Expect::Nothing},
    {"lower case equals upper case", 200, "72592214a", {'1', '4', 'A'}, Expect::Nothing},
    {"lower case above upper case", 200, "72592214B", {'1', '4', 'a'}, Expect::Firmware},
    {"hex program digit", 200, "72592a141", {'1', '4', '1'}, Expect::Program},
    {"older firmware", 200, "725922140", {'1', '4', '1'}, Expect::Nothing},
    {"other model", 200, "725823142", {'1', '4', '1'}, Expect::Nothing},
    {"no digits count as 0", 200, "7259ZZ142", {'1', '4', '1'}, Expect::Firmware},
    {"404 with a body", 404, "725923142", {'1', '4', '1'}, Expect::Nothing},
    {"500 with a body", 500, "725923142", {'1', '4', '1'}, Expect::Nothing},
    {"body of a megabyte",
     200,
     "725923142" + std::string(1 << 20, 'x'),
     {'1', '4', '1'},
     Expect::Program},
};

TEST_F(UpdateCheckTest, DescriptorDecidesTheMessage) {
  for (const UpdateCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new server, because by default one stops after a single connection.
    const LoopbackHttpServer server(HttpReply{c.status, c.body, ""});
    const std::vector<Shown> shown = RunCheck(server.Url(), c.installed);
    if (c.expect == Expect::Nothing) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    // Stops the test here, so that shown[0] is not read from an empty vector.
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, "Morva-7259 Flash Programmer");
    EXPECT_EQ(shown[0].box, BoxKind::Information);
    // Only bodies of nine or more characters get this far, so the indexes up to 8 are valid. For
    // 725922142 the firmware text is built from '1', '4' and '2'.
    const std::string expected = c.expect == Expect::Program
                                     ? UpdateProgramMessage(Language::English, c.body[4], c.body[5])
                                     : UpdateFirmwareMessage(Language::English, c.installed,
                                                             {c.body[6], c.body[7], c.body[8]});
    EXPECT_EQ(shown[0].text, expected);
  }
}

TEST_F(UpdateCheckTest, SendsOneGetWithItsUserAgent) {
  // The firmware equals the installed one, so no message is due and only the request matters.
  const LoopbackHttpServer server(HttpReply{200, "725922141", ""});
  std::ignore = RunCheck(server.Url(), {'1', '4', '1'});
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_TRUE(requests[0].starts_with("GET /update.dat HTTP/1.1\r\n")) << requests[0];
  // The leading line break ties the match to the start of a header line.
  EXPECT_NE(requests[0].find("\r\nUser-Agent: morva-agent/1.0\r\n"), std::string::npos)
      << requests[0];
}

TEST_F(UpdateCheckTest, DoesNotFollowRedirects) {
  // This body would announce program 2.3, so following the redirect would show up both as a
  // message and as a request here. The target is built first because the Location header needs its
  // port.
  const LoopbackHttpServer target(HttpReply{200, "725923142", ""});
  const LoopbackHttpServer redirect(HttpReply{302, "", "Location: " + target.Url() + "\r\n"});
  EXPECT_TRUE(RunCheck(redirect.Url(), {'1', '4', '1'}).empty());
  EXPECT_TRUE(target.Requests().empty());
}

TEST_F(UpdateCheckTest, RefusedConnectionShowsNothing) {
  // A bound socket that does not listen refuses connections and keeps its port from reuse.
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // With the port left at 0 the kernel chooses one, and getsockname tells which to put in the URL.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url =
      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/update.dat";

  EXPECT_TRUE(RunCheck(url, {'1', '4', '1'}).empty());
  ::close(socket);
}

TEST_F(UpdateCheckTest, MessageIsInTheLanguageCurrentWhenItIsBuilt) {
  const LoopbackHttpServer server(HttpReply{200, "725923142", ""});
  // Switched after the fixture has set English and before the check starts, so both caption and
  // text must come out in Polish.
  SetCurrentLanguage(Language::Polish);
  const std::vector<Shown> shown = RunCheck(server.Url(), {'1', '4', '1'});
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].caption, "Morva-7259 Programator pamięci");
  EXPECT_EQ(shown[0].text, UpdateProgramMessage(Language::Polish, '2', '3'));
}

}  // namespace
}  // namespace chipbench
