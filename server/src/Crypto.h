#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace svc {

std::string Sha256(std::string_view data);        // 32 raw bytes
std::string RandomBytes(size_t n);                // from OpenSSL's generator; throws if it fails
std::string ToHex(std::string_view raw);
std::optional<std::string> FromHex(std::string_view hex);  // nullopt unless only hex digits, even length
std::optional<std::string> FromBase64(std::string_view b64);  // standard alphabet, padding optional
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace svc
