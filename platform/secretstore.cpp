#include "platform/secretstore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace platform {

namespace {

// Runs a keychain job to its end; true when it finished without an error.
bool RunJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  bool done = false;
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  job.start();
  if (!done) loop.exec();
  return job.error() == QKeychain::NoError;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

KeychainStore::KeychainStore(std::string service) : service_(std::move(service)) {}

bool KeychainStore::Write(const std::string& key, const std::string& secret) {
  QKeychain::WritePasswordJob job(Q(service_));
  job.setInsecureFallback(false);
  job.setKey(Q(key));
  job.setBinaryData(QByteArray(secret.data(), qsizetype(secret.size())));
  return RunJob(job);
}

std::optional<std::string> KeychainStore::Read(const std::string& key) {
  QKeychain::ReadPasswordJob job(Q(service_));
  job.setInsecureFallback(false);
  job.setKey(Q(key));
  if (!RunJob(job)) return std::nullopt;
  const QByteArray b = job.binaryData();
  return std::string(b.constData(), size_t(b.size()));
}

bool KeychainStore::Remove(const std::string& key) {
  QKeychain::DeletePasswordJob job(Q(service_));
  job.setInsecureFallback(false);
  job.setKey(Q(key));
  return RunJob(job) || job.error() == QKeychain::EntryNotFound;
}

bool MemorySecretStore::Write(const std::string& key, const std::string& secret) {
  ++calls;
  if (fail) return false;
  ++writes;
  items[key] = secret;
  return true;
}

std::optional<std::string> MemorySecretStore::Read(const std::string& key) {
  ++calls;
  if (fail) return std::nullopt;
  auto it = items.find(key);
  if (it == items.end()) return std::nullopt;
  return it->second;
}

bool MemorySecretStore::Remove(const std::string& key) {
  ++calls;
  if (fail) return false;
  items.erase(key);
  return true;
}

namespace {
SecretStore* g_store = nullptr;
}

SecretStore& CurrentSecretStore() {
  if (g_store) return *g_store;
  static KeychainStore keychain;
  return keychain;
}

void SetCurrentSecretStore(SecretStore* store) { g_store = store; }

}  // namespace platform
