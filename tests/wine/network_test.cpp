// The WinINet, IP Helper and process services against a loopback server, under wine64.
#include <winsock2.h>
// These need winsock2.h first.
#include <iphlpapi.h>
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "base/file.h"
#include "framework/file_system.h"
#include "framework/http.h"
#include "framework/machine.h"
#include "framework/process.h"
#include "loopback_server.h"

namespace {

using wine_test::LoopbackServer;

// Mixes CRLF with a bare LF and ends without a line break, so splitting it must cope with all
// three and still give three lines.
const std::string kBody = "2.0\r\nsecond line\n[203.0.113.7]";
// The size limit the download tests pass: "/exact" sends 4096 bytes and must be accepted, "/long"
// sends 4097 and must be refused.
constexpr uint64_t kLimit = 4096;

// Sends a response head without a body. Each line in `headers` must bring its own CRLF, because
// the last one added here is the blank line that ends the head.
void Headers(SOCKET client, const std::string& headers) {
  LoopbackServer::Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n" + headers + "\r\n");
}

std::map<std::string, LoopbackServer::Handler> Routes() {
  return {
      {"/ok", LoopbackServer::Answer(200, kBody)},
      {"/created", LoopbackServer::Answer(201, kBody)},
      {"/exact", LoopbackServer::Answer(200, std::string(kLimit, 'x'))},
      {"/until-close",
       [](SOCKET client, LoopbackServer*) {
         // With no Content-Length, the body ends where the connection does, which is when the
         // server closes the socket after this handler returns.
         Headers(client, "");
         LoopbackServer::Send(client, kBody);
       }},
      {"/missing", LoopbackServer::Answer(404, "gone")},
      {"/broken", LoopbackServer::Answer(500, kBody)},
      {"/not-modified", LoopbackServer::Answer(304, "2.0\n")},
      {"/redirect", LoopbackServer::Answer(302, "", "Location: http://127.0.0.2:9/ok\r\n")},
      {"/redirect-here", LoopbackServer::Answer(302, "", "Location: /ok\r\n")},
      {"/moved-1", LoopbackServer::Answer(301, "", "Location: /moved-2\r\n")},
      {"/moved-2", LoopbackServer::Answer(307, "", "Location: moved-3\r\n")},
      {"/moved-3", LoopbackServer::Answer(308, "", "Location: /moved-4\r\n")},
      {"/moved-4", LoopbackServer::Answer(303, "", "Location: /moved-5\r\n")},
      {"/moved-5", LoopbackServer::Answer(302, "", "Location: /ok\r\n")},
      {"/moved-0", LoopbackServer::Answer(302, "", "Location: /moved-1\r\n")},  // six in all
      {"/redirect-loop", LoopbackServer::Answer(302, "", "Location: /redirect-loop\r\n")},
      {"/redirect-ftp", LoopbackServer::Answer(302, "", "Location: ftp://127.0.0.1/ok\r\n")},
      {"/redirect-nowhere", LoopbackServer::Answer(302, "")},
      {"/long", LoopbackServer::Answer(200, std::string(kLimit + 1, 'x'))},
      {"/endless",
       [](SOCKET client, LoopbackServer*) {
         Headers(client, "");
         const std::string chunk(64 * 1024, '9');
         // Up to 1024 chunks of 64 KiB, 64 MiB in all. A client that hangs up early makes send
         // fail, which ends the handler.
         for (int i = 0; i < 1024; ++i) {
           if (send(client, chunk.data(), static_cast<int>(chunk.size()), 0) <= 0) return;
         }
       }},
      {"/stall-headers", [](SOCKET, LoopbackServer* server) { server->Stall(30); }},
      // Each byte comes well inside a read timeout; the whole body takes 25 seconds.
      {"/trickle",
       [](SOCKET client, LoopbackServer* server) {
         Headers(client, "Content-Length: 100\r\n");
         for (int i = 0; i < 100; ++i) {
           // Gives up once the client is gone or the server shuts down, so that the destructor's
           // join need not wait out the remaining bytes.
           if (send(client, "9", 1, 0) <= 0 || !server->Pause(250)) return;
         }
       }},
      {"/stall-body",
       [](SOCKET client, LoopbackServer* server) {
         Headers(client, "Content-Length: 100\r\n");
         LoopbackServer::Send(client, "12345");
         // Five of the promised 100 bytes have gone out; the connection now stays open and silent,
         // so the client has to give up by itself. "/short" sends the same bytes but closes at
         // once.
         server->Stall(30);
       }},
      {"/short",
       [](SOCKET client, LoopbackServer*) {
         Headers(client, "Content-Length: 100\r\n");
         LoopbackServer::Send(client, "12345");
       }},
      {"/reset",
       [](SOCKET client, LoopbackServer*) {
         Headers(client, "Content-Length: 100000\r\n");
         LoopbackServer::Send(client, std::string(1000, 'x'));
         // Lingering with a zero timeout makes closesocket reset the connection instead of closing
         // it in order, so the client gets an error in mid-body rather than a plain end.
         linger abort{1, 0};
         setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                    sizeof abort);
       }},
  };
}

// The process id in the name keeps simultaneous runs apart, and `name` keeps the tests of one run
// apart. GetTempPathA already ends its result with a backslash.
std::string TempFolder(const std::string& name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder =
      std::string(temp) + "network_test-" + std::to_string(GetCurrentProcessId()) + "-" + name;
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// Binary mode keeps CRLF pairs as they are, so the result compares byte for byte. A file that
// can't be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A port on which nothing listens.
int ClosedPort() {
  // The system picks a free port for the bind; closing the socket without ever calling listen
  // leaves a port that should refuse connections.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  int port = wine_test::BindToFreeLoopbackPort(probe);
  closesocket(probe);
  return port;
}

// One server is shared by all tests of the suite, so the routes must not keep state between
// requests. Deleting it after the last test joins its threads.
class Network : public testing::Test {
 protected:
  static void SetUpTestSuite() { m_server = new LoopbackServer(Routes()); }
  static void TearDownTestSuite() { delete m_server; }
  static LoopbackServer* m_server;
};
LoopbackServer* Network::m_server = nullptr;

TEST_F(Network, DownloadSavesCompleteSuccessfulAnswers) {
  const std::pair<const char*, std::string> cases[] = {
      {"/ok", kBody},
      {"/created", kBody},
      {"/until-close", kBody},
      {"/exact", std::string(kLimit, 'x')},
      {"/redirect-here", kBody},
      {"/moved-1", kBody},  // five redirects
  };
  const std::string folder = TempFolder("saved");
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    const std::string path = folder + "\\saved.bin";
    EXPECT_TRUE(framework::HttpDownload(m_server->Url(name), path, 1, kLimit));
    EXPECT_EQ(ReadAll(path), body);
    // The next case downloads to the same path, and an existing file makes HttpDownload fail, as
    // the planted-file test shows.
    base::RemoveFile(path);
  }
  RemoveDirectoryA(folder.c_str());
}

// Covers error statuses, redirects that are refused or lead nowhere, bodies over the limit, and
// answers that stall or break off. "/moved-0" is one hop longer than the "/moved-1" chain that
// succeeds, which pins the limit at five redirects. A partly received body must not remain on disk
// either.
TEST_F(Network, DownloadLeavesNoFileForAnyOtherAnswer) {
  const char* cases[] = {
      "/missing", "/broken",        "/not-modified",  "/redirect",
      "/moved-0", "/redirect-loop", "/redirect-ftp",  "/redirect-nowhere",
      "/long",    "/endless",       "/stall-headers", "/stall-body",
      "/short",   "/reset",
  };
  const std::string folder = TempFolder("refused");
  for (const char* name : cases) {
    SCOPED_TRACE(name);
    const std::string path = folder + "\\refused.bin";
    EXPECT_FALSE(framework::HttpDownload(m_server->Url(name), path, 1, kLimit));
    EXPECT_FALSE(framework::FileExists(path));
  }
  RemoveDirectoryA(folder.c_str());
}

TEST_F(Network, DownloadRefusesWhatIsNoHttpServerOrNoFile) {
  const std::string folder = TempFolder("unreachable");
  const std::string path = folder + "\\file.bin";
  const std::string urls[] = {
      "",
      "ftp://127.0.0.1:" + std::to_string(m_server->port()) + "/ok",
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(framework::HttpDownload(url, path, 1, kLimit));
    EXPECT_FALSE(framework::FileExists(path));
  }
  // The URL is good here and only the parent folder is absent, so the failure has to come from
  // creating the file.
  const std::string noFolder = folder + "\\missing\\file.bin";
  EXPECT_FALSE(framework::HttpDownload(m_server->Url("/ok"), noFolder, 1, kLimit));
  EXPECT_FALSE(framework::FileExists(noFolder));
  RemoveDirectoryA(folder.c_str());
}

// A file already at the target path must make the download fail and keep its content, even though
// "/ok" would otherwise succeed.
TEST_F(Network, DownloadNeverWritesThroughWhatIsAlreadyThere) {
  const std::string folder = TempFolder("planted");
  const std::string path = folder + "\\planted.bin";
  {
    std::ofstream planted(path, std::ios::binary);
    planted << "someone else's";
  }
  EXPECT_FALSE(framework::HttpDownload(m_server->Url("/ok"), path, 1, kLimit));
  EXPECT_EQ(ReadAll(path), "someone else's");
  base::RemoveFile(path);
  RemoveDirectoryA(folder.c_str());
}

TEST_F(Network, ReadHeadTakesTheStartOfABodyOfAnyLength) {
  std::string text;
  // 100000 bytes is more than one 64 KiB chunk of "/endless", so the head must be put together
  // across chunks and then cut at exactly the limit. The shorter body below comes back whole.
  ASSERT_TRUE(framework::HttpReadHead(m_server->Url("/endless"), 5, 100000, &text));
  EXPECT_EQ(text, std::string(100000, '9'));
  ASSERT_TRUE(framework::HttpReadHead(m_server->Url("/moved-1"), 5, 100000, &text));
  EXPECT_EQ(text, kBody);
  EXPECT_FALSE(framework::HttpReadHead(m_server->Url("/missing"), 5, 100000, &text));
  EXPECT_FALSE(framework::HttpReadHead(m_server->Url("/moved-0"), 5, 100000, &text));
}

TEST_F(Network, GetLinesSplitsTheBody) {
  std::vector<std::string> lines;
  ASSERT_TRUE(framework::HttpGetLines(m_server->Url("/ok"), 5, &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"2.0", "second line", "[203.0.113.7]"}));
}

// Unlike HttpReadHead, HttpGetLines must reject "/endless". "/trickle" sends a byte about every
// 250 ms, so a timeout on single reads would never end it; the call needs a bound on the total
// time.
TEST_F(Network, GetLinesFailsWithoutAPage) {
  const std::string urls[] = {
      m_server->Url("/missing"),
      m_server->Url("/broken"),
      m_server->Url("/stall-headers"),
      m_server->Url("/stall-body"),
      m_server->Url("/short"),
      m_server->Url("/reset"),
      m_server->Url("/endless"),
      m_server->Url("/trickle"),
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ic.asp",
      "not a url",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    // Starts non-empty to show that a failed call clears the list instead of leaving old lines
    // behind.
    std::vector<std::string> lines = {"left over"};
    EXPECT_FALSE(framework::HttpGetLines(url, 1, &lines));
    EXPECT_TRUE(lines.empty());
  }
}

std::set<std::string> PhysicalAddresses() {
  ULONG size = 0;
  // Called without a buffer, this only reports the size needed; the second call fills the list.
  GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, nullptr, &size);
  std::unique_ptr<char[]> buffer(new char[size + 1]);
  auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get());
  std::set<std::string> found;
  if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, list, &size) != ERROR_SUCCESS) return found;
  for (auto* adapter = list; adapter; adapter = adapter->Next) {
    // Keeps only six-byte addresses, stored as raw bytes with an explicit length because they may
    // contain zeros.
    if (adapter->PhysicalAddressLength == 6)
      found.insert(std::string(reinterpret_cast<char*>(adapter->PhysicalAddress), 6));
  }
  return found;
}

TEST(FirstAdapterAddress, IsOneOfTheMachinesAdapters) {
  std::array<uint8_t, 6> address{};
  if (!framework::FirstAdapterAddress(&address)) GTEST_SKIP() << "this machine lists no adapter";
  const std::string bytes(reinterpret_cast<char*>(address.data()), 6);
  // The machine may have several adapters, so the test asks only that the address be among them,
  // whichever one is chosen.
  EXPECT_EQ(PhysicalAddresses().count(bytes), 1u);
}

TEST(AppDataFolder, IsTheProgramsFolderInRoamingData) {
  char roaming[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, roaming), S_OK);
  const std::string folder = framework::AppDataFolder();
  EXPECT_EQ(folder, std::string(roaming) + "\\network_test");
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the directory check below would pass for a
  // missing folder without this one.
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Polls for up to about 60 seconds, 600 waits of 100 ms, and returns as soon as the file exists.
// The final check catches a file that appears during the last wait.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 600 && !framework::FileExists(path); ++i) Sleep(100);
  return framework::FileExists(path);
}

TEST(StartProcess, StartsExactlyTheNamedProgram) {
  const std::string module = framework::ModulePath();
  // The marker program must lie in the same folder as this test program.
  const std::string marker = module.substr(0, module.find_last_of('\\')) + "\\marker_app.exe";
  const std::string folder = TempFolder("start");
  const std::string spaced = folder + "\\a b";
  CreateDirectoryA(spaced.c_str(), nullptr);
  // Read unquoted, "<folder>\a b\run.exe" would start "<folder>\a.exe".
  ASSERT_TRUE(CopyFileA(marker.c_str(), (spaced + "\\run.exe").c_str(), FALSE));
  // A runnable decoy: if the path were split at the space, this copy would start and leave its own
  // ".ran" file.
  ASSERT_TRUE(CopyFileA(marker.c_str(), (folder + "\\a.exe").c_str(), FALSE));

  ASSERT_TRUE(framework::StartProcess(spaced + "\\run.exe"));
  EXPECT_TRUE(WaitForFile(spaced + "\\run.exe.ran"));
  // Checked only after waiting for the right marker, so that a started program has had time to
  // write its file.
  EXPECT_FALSE(framework::FileExists(folder + "\\a.exe.ran"));
  EXPECT_FALSE(framework::StartProcess(folder + "\\missing.exe"));
}

}  // namespace
