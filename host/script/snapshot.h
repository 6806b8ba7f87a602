#pragma once
// The JSON snapshot of zorv-replay: what a run left behind, screen, drawing state, font and tones.

#include <string>

#include "console/console.h"
#include "console/host.h"
#include "model/drawing_state.h"
#include "model/variant_profile.h"

namespace zorv::script {

// Every single as %.9g, which reads back to the same single.
std::string singleJson(Single value);
// A JSON string of the code page 437 bytes, each shown as its Unicode picture.
std::string cp437StringJson(const std::string& bytes);

std::string snapshotJson(const VariantProfile& profile, const Console& console, const DrawingState& state,
                         const RunResult& result);

}  // namespace zorv::script
