// Per-user protected storage for secrets (the saved password). The desktop's
// secret service through QtKeychain; tests use the in-memory store. Nothing here
// ever falls back to writing a secret in the clear.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // True only when the secure store confirmed the write.
  virtual bool Write(const std::string& key, const std::string& secret) = 0;
  // Empty when nothing is stored under the key or the store does not answer.
  virtual std::optional<std::string> Read(const std::string& key) = 0;
  // True when the key is gone afterwards (also when it was never there).
  virtual bool Remove(const std::string& key) = 0;
};

// The desktop's secret service (GNOME keyring, KWallet ...) under a service name.
// Calls wait for the answer in a local event loop. QtKeychain sits in a module
// (libbaxsecret.so) loaded on the first call; without it no store answers.
class KeychainStore : public SecretStore {
 public:
  explicit KeychainStore(std::string service = "VeyBax");
  bool Write(const std::string& key, const std::string& secret) override;
  std::optional<std::string> Read(const std::string& key) override;
  bool Remove(const std::string& key) override;

 private:
  std::string service_;
};

// For tests: a map, and a switch that makes every call fail as an absent
// secret service would.
class MemorySecretStore : public SecretStore {
 public:
  bool Write(const std::string& key, const std::string& secret) override;
  std::optional<std::string> Read(const std::string& key) override;
  bool Remove(const std::string& key) override;

  bool fail = false;
  int writes = 0;
  int calls = 0;  // every Read, Write and Remove, answered or not
  std::map<std::string, std::string> items;
};

// The store the client uses: the keychain unless a test installed another.
SecretStore& CurrentSecretStore();
void SetCurrentSecretStore(SecretStore* store);  // nullptr restores the keychain

}  // namespace platform
