#pragma once
// The version of the build, for --version, the desktop host and telemetry.
namespace vt {
const char* buildVersion();
}
