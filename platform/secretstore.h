// Per-user protected storage for secrets (the saved password). The desktop's
// secret service through QtKeychain; tests use the in-memory store. Nothing here
// ever falls back to writing a secret in the clear.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

// A store that once refused or did not answer is not asked again for the rest
// of the run: each question may put the desktop's own prompt (a new keyring's
// password, an unlock) in front of the user, and a silent service costs the
// whole D-Bus timeout each time. The caller keeps the secret itself then.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // True only when the secure store confirmed the write.
  bool Write(const std::string& key, const std::string& secret);
  // Empty when nothing is stored under the key or the store does not answer.
  std::optional<std::string> Read(const std::string& key);
  // True when the key is gone afterwards (also when it was never there).
  bool Remove(const std::string& key);
  // The store refused or did not answer once in this run.
  bool GaveUp() const { return gave_up_; }
  // The longest the next calls wait for an answer, in milliseconds; 0: as long
  // as the desktop service takes (the user may be answering its own prompt).
  void SetWaitLimit(int ms) { wait_limit_ms_ = ms; }

 protected:
  enum class Answer { kDone, kNothing, kFailed };  // kNothing: no such key (reading)
  virtual Answer DoWrite(const std::string& key, const std::string& secret) = 0;
  virtual Answer DoRead(const std::string& key, std::string& secret) = 0;
  virtual Answer DoRemove(const std::string& key) = 0;
  int WaitLimit() const { return wait_limit_ms_; }

 private:
  bool gave_up_ = false;
  int wait_limit_ms_ = 0;
};

// The desktop's secret service (GNOME keyring, KWallet ...) under a service name.
// Calls wait for the answer in a local event loop. QtKeychain sits in a module
// (libbaxsecret.so) loaded on the first call; without it no store answers.
class KeychainStore : public SecretStore {
 public:
  explicit KeychainStore(std::string service = "VeyBax");

 protected:
  Answer DoWrite(const std::string& key, const std::string& secret) override;
  Answer DoRead(const std::string& key, std::string& secret) override;
  Answer DoRemove(const std::string& key) override;

 private:
  // The module's answer: 1 done, 2 nothing under the key, 0 failed.
  static Answer Of(int module_result);
  std::string service_;
};

// For tests: a map, and switches that make every call fail as a refusing or
// an absent secret service would, or as one that never answers (after
// waiting the limit, counted in `waited_ms`; without a limit, as D-Bus would).
class MemorySecretStore : public SecretStore {
 public:
  bool fail = false;
  bool silent = false;
  static constexpr int kNoAnswerMs = 25000;
  int64_t waited_ms = 0;
  int writes = 0;
  int calls = 0;  // every Read, Write and Remove that reached the store
  std::map<std::string, std::string> items;

 protected:
  Answer DoWrite(const std::string& key, const std::string& secret) override;
  Answer DoRead(const std::string& key, std::string& secret) override;
  Answer DoRemove(const std::string& key) override;

 private:
  bool Fails();
};

// The store the client uses: the keychain unless a test installed another.
SecretStore& CurrentSecretStore();
void SetCurrentSecretStore(SecretStore* store);  // nullptr restores the keychain

}  // namespace platform
