#include "platform/secretstore.h"

#include "platform/modules.h"

namespace platform {

namespace {

// QtKeychain and the D-Bus libraries under it wait in a module until a secret
// is first needed. Without the module no secure store answers.
struct SecretModule {
  int generation = -1;
  int (*write)(const char*, const char*, const char*, size_t) = nullptr;
  int (*read)(const char*, const char*, std::string*) = nullptr;
  int (*remove)(const char*, const char*) = nullptr;
};

const SecretModule& Secrets() {
  static SecretModule m;
  if (m.generation == ModuleFolderGeneration()) return m;
  m = SecretModule{};
  m.generation = ModuleFolderGeneration();
  if (void* lib = LoadModule("libbaxsecret.so", {"baxsecret_write", "baxsecret_read", "baxsecret_remove"})) {
    m.write = ModuleFunction<decltype(m.write)>(lib, "baxsecret_write");
    m.read = ModuleFunction<decltype(m.read)>(lib, "baxsecret_read");
    m.remove = ModuleFunction<decltype(m.remove)>(lib, "baxsecret_remove");
  }
  return m;
}

}  // namespace

KeychainStore::KeychainStore(std::string service) : service_(std::move(service)) {}

bool KeychainStore::Write(const std::string& key, const std::string& secret) {
  const SecretModule& m = Secrets();
  return m.write && m.write(service_.c_str(), key.c_str(), secret.data(), secret.size()) == 1;
}

std::optional<std::string> KeychainStore::Read(const std::string& key) {
  const SecretModule& m = Secrets();
  std::string secret;
  if (!m.read || m.read(service_.c_str(), key.c_str(), &secret) != 1) return std::nullopt;
  return secret;
}

bool KeychainStore::Remove(const std::string& key) {
  const SecretModule& m = Secrets();
  return m.remove && m.remove(service_.c_str(), key.c_str()) == 1;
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
