#include "net/HTTPManager.h"

#include "net/HTTPManagerDelegate.h"
#include "net/MoreGamesFolder.h"
#include "net/RnZipArchive.h"

#include "engine/app/RunOptions.h"
#include "engine/base/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"

#include <cstdio>

namespace {

constexpr const char* kServerUrlKey = "KA_SERVER_URL";
constexpr const char* kDownloadTag = "mgFile";

} // namespace

HTTPManager* HTTPManager::create(const std::string& serverUrl) {
    auto* manager = new HTTPManager(serverUrl);
    manager->autorelease();
    return manager;
}

std::string HTTPManager::configuredServerUrl() {
    const std::string& option = engine::currentRunOptions().serverUrl;
    if (!option.empty()) {
        return option;
    }
    return engine::SettingsStore::getInstance()->getStringForKey(kServerUrlKey, "");
}

// The bases are plain prefixes: paths are appended without a separator, so the server address
// gets its trailing "/" here once.
HTTPManager::HTTPManager(const std::string& serverUrl) {
    if (serverUrl.empty()) {
        return;
    }
    const std::string server = serverUrl.back() == '/' ? serverUrl : serverUrl + "/";
    m_requestBase = server + "f12/";
    m_downloadBase = server + "download/";
}

HTTPManager::~HTTPManager() = default;

// The full URL is used as given, but only while a game server is configured: without one the
// game sends nothing at all.
void HTTPManager::sendGetRequest(const std::string& url, const std::string& tag) {
    if (!hasServer()) {
        engine::log("HTTPManager: no game server set, %s not requested", url.c_str());
        return;
    }
    send(engine::HttpRequest::Type::GET, url, "", tag);
}

void HTTPManager::sendPostRequest(const std::string& path, const std::string& body) {
    if (!hasServer()) {
        engine::log("HTTPManager: no game server set, %s not requested", path.c_str());
        return;
    }
    // The body goes out as C text: anything after a zero byte is not sent.
    send(engine::HttpRequest::Type::POST, m_requestBase + path, std::string(body.c_str()), path);
}

void HTTPManager::downLoadRequest(const std::string& tag, const std::string& file) {
    if (!hasServer()) {
        engine::log("HTTPManager: no game server set, %s not requested", file.c_str());
        return;
    }
    send(engine::HttpRequest::Type::POST, m_downloadBase + file, "", tag);
}

void HTTPManager::send(engine::HttpRequest::Type type, const std::string& url, const std::string& body,
                       const std::string& tag) {
    auto* request = new engine::HttpRequest();
    request->setRequestType(type);
    request->setUrl(url);
    if (type == engine::HttpRequest::Type::POST && !body.empty()) {
        request->setRequestData(body.data(), body.size());
    }
    // The request keeps the manager alive until its reply has been handled.
    request->setResponseCallback([self = engine::RefPtr<HTTPManager>(this)](engine::HttpClient* client,
                                                                            engine::HttpResponse* response) {
        self->onHttpRequestCompleted(client, response);
    });
    request->setTag(tag);
    engine::HttpClient::getInstance()->send(request);
    request->release();
}

void HTTPManager::onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) {
    if (response == nullptr) {
        return;
    }
    const std::string& tag = response->getHttpRequest()->getTag();
    if (!tag.empty()) {
        engine::log("%s compeled", tag.c_str());
    }
    if (tag == kDownloadTag) {
        // Marked as downloaded even when the transfer failed: the next configuration reply
        // that asks for the pictures starts the next download.
        writeFileFromRequest(response, MoreGamesFolder::kArchiveName);
        engine::SettingsStore::getInstance()->setBoolForKey(kPicturesDownloadedKey, true);
        return;
    }
    if (HTTPManagerDelegate* delegate = getHttpDelegate()) {
        delegate->onHttpManagerRequestCompleted(client, response);
    }
}

// Only a whole 2xx reply replaces the archive: a failed or refused download (an error page, a
// cut transfer) leaves the one from before, and its pictures, as they were.
void HTTPManager::writeFileFromRequest(engine::HttpResponse* response, const std::string& name) {
    std::puts("Http Test,dump data:");
    if (!response->isSucceed()) {
        engine::logWarning("HTTPManager: the download of %s failed (%s, HTTP %ld); keeping the one there",
                           name.c_str(), response->getErrorBuffer().c_str(), response->getResponseCode());
        return;
    }
    const std::vector<char>& data = response->getResponseDataRef();
    const std::string directory = MoreGamesFolder::path();
    engine::AtomicFile file;
    if (!file.open(directory, name) || !file.write(data.data(), data.size()) || !file.commit()) {
        engine::logWarning("HTTPManager: cannot write %s: %s", name.c_str(), file.error().c_str());
        return;
    }
    RnZipArchive archive;
    if (archive.unzipOpenFile(directory + name)) {
        // Every entry refused or damaged is logged by the archive; what it wrote stays.
        (void)archive.unzipFileToAndOverWrite(directory, true);
    }
}
