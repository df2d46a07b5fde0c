/*
 * Routes secret requests through SecretStore's public calls, which stop asking once a store has
 * failed, to one of two back ends: KeychainStore forwards to functions looked up in the secret
 * module, and MemorySecretStore keeps a map for tests. The module's functions are resolved lazily
 * and looked up again whenever ModuleFolderGeneration() changes. CurrentSecretStore hands out a
 * test-installed store when one is set, else one static KeychainStore.
 */
#include "platform/secretstore.h"

#include "platform/modules.h"

namespace platform {

namespace {

// QtKeychain and the D-Bus libraries under it wait in a module until a secret
// is first needed. Without the module no secure store answers.
struct SecretModule {
  int generation = -1;
  // Each gives 1 when done, 2 when nothing is stored under the key (reading),
  // 0 on a refusal, an error or no answer within the limit.
  int (*write)(const char*, const char*, const char*, size_t, int) = nullptr;
  int (*read)(const char*, const char*, std::string*, int) = nullptr;
  int (*remove)(const char*, const char*, int) = nullptr;
};

const SecretModule& Secrets() {
  static SecretModule m;
  if (m.generation == ModuleFolderGeneration()) return m;
  // Resetting first leaves all three pointers null when the module cannot be loaded, so each Do
  // call then passes 0 to Of and reports kFailed instead of calling a stale function.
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

bool SecretStore::Write(const std::string& key, const std::string& secret) {
  if (gave_up_) return false;
  const Answer a = DoWrite(key, secret);
  // Only kFailed sets the flag; a read that finds nothing under the key leaves later calls going.
  gave_up_ = a == Answer::kFailed;
  return a == Answer::kDone;
}

std::optional<std::string> SecretStore::Read(const std::string& key) {
  if (gave_up_) return std::nullopt;
  std::string secret;
  const Answer a = DoRead(key, secret);
  gave_up_ = a == Answer::kFailed;
  if (a != Answer::kDone) return std::nullopt;
  return secret;
}

bool SecretStore::Remove(const std::string& key) {
  if (gave_up_) return false;
  const Answer a = DoRemove(key);
  gave_up_ = a == Answer::kFailed;
  return a == Answer::kDone;
}

KeychainStore::KeychainStore(std::string service) : service_(std::move(service)) {}

// Any value other than 1 or 2, including the 0 passed when a module function is missing, counts as
// kFailed.
SecretStore::Answer KeychainStore::Of(int r) {
  return r == 1 ? Answer::kDone : r == 2 ? Answer::kNothing : Answer::kFailed;
}

SecretStore::Answer KeychainStore::DoWrite(const std::string& key, const std::string& secret) {
  const SecretModule& m = Secrets();
  return Of(m.write ? m.write(service_.c_str(), key.c_str(), secret.data(), secret.size(), WaitLimit()) : 0);
}

SecretStore::Answer KeychainStore::DoRead(const std::string& key, std::string& secret) {
  const SecretModule& m = Secrets();
  return Of(m.read ? m.read(service_.c_str(), key.c_str(), &secret, WaitLimit()) : 0);
}

SecretStore::Answer KeychainStore::DoRemove(const std::string& key) {
  const SecretModule& m = Secrets();
  return Of(m.remove ? m.remove(service_.c_str(), key.c_str(), WaitLimit()) : 0);
}

bool MemorySecretStore::Fails() {
  ++calls;
  // A silent store adds the wait limit, or 25000 ms when no limit is set, to waited_ms; with a
  // 3000 ms limit two calls add 6000.
  if (silent) waited_ms += WaitLimit() > 0 ? WaitLimit() : kNoAnswerMs;
  return fail || silent;
}

SecretStore::Answer MemorySecretStore::DoWrite(const std::string& key, const std::string& secret) {
  if (Fails()) return Answer::kFailed;
  ++writes;
  items[key] = secret;
  return Answer::kDone;
}

SecretStore::Answer MemorySecretStore::DoRead(const std::string& key, std::string& secret) {
  if (Fails()) return Answer::kFailed;
  auto it = items.find(key);
  if (it == items.end()) return Answer::kNothing;
  secret = it->second;
  return Answer::kDone;
}

SecretStore::Answer MemorySecretStore::DoRemove(const std::string& key) {
  if (Fails()) return Answer::kFailed;
  items.erase(key);
  return Answer::kDone;
}

namespace {
SecretStore* g_store = nullptr;
}

SecretStore& CurrentSecretStore() {
  if (g_store) return *g_store;
  // Built on first use with the default service name; since g_store is checked first,
  // SetCurrentSecretStore(nullptr) brings this one back.
  static KeychainStore keychain;
  return keychain;
}

void SetCurrentSecretStore(SecretStore* store) { g_store = store; }

}  // namespace platform
