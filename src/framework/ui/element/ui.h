#pragma once
// The element tree in one include, for components: element kinds and children (conditional, reactive,
// keyed), styles and utility classes, theme lookups and the current appearance, element references.
// Engine thread only (see each header).

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/element/keyed_children.h"
#include "framework/ui/style/shadow_presets.h"
#include "framework/ui/style/style.h"
#include "framework/ui/style/utility_classes.h"
#include "framework/ui/theme/theme_state.h"
