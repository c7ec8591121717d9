#pragma once

// Test support: whether the build runs under the address sanitizer, which
// makes a flown race too slow for a test's time.

namespace shell_testing {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZED = true;
#else
constexpr bool ADDRESS_SANITIZED = false;
#endif
#else
constexpr bool ADDRESS_SANITIZED = false;
#endif

}  // namespace shell_testing
