#pragma once

class Registry;

// Registers the per-ayah study stores read from JSON assets and the
// sayings pack, each built on first use.
void registerStudyContent(Registry& registry);
