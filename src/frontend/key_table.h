// The front end's key table: which key, held with which exact modifiers, gives which key code.
//
//   props->KeyMapper = SetupKeymapper();   // once, before the window is made
//
// Keys the table does not map reach the key handler as their raw key code when it is below 256,
// letters without Control or Alt through the character path; other keys give nothing.
#pragma once

#include "vantor/key_translation_map.h"

namespace kestrodyn::frontend {

// The 367 rows, the toolkit's five default rows first.
vantor::KeyTranslationMap SetupKeymapper();

}  // namespace kestrodyn::frontend
