#pragma once

// The choices the target and project settings offer: the fixed vocabularies, the SDKs
// of the SDK catalogue and the catalogue's frameworks that a project has enabled. Kept
// apart from the forms so the rules are read in one place.

#include <string>
#include <vector>

#include "model/model_fwd.h"

namespace vorn::settings {

struct ChoiceRow {
    std::string text;
    std::string tag;
};

// "Application", "Bundle", "Framework", "Library".
const std::vector<std::string>& productTypes();
// The target form's platforms: "Mac OS X", "Apple iOS".
const std::vector<std::string>& targetPlatforms();
// The eight architectures a target is built for, in the order the form lists them.
const std::vector<std::string>& targetArchitectures();
// The project's architectures: "All", then the eight of a target.
const std::vector<std::string>& projectArchitectures();
// The project's platforms: the target's two and "Vorn Database Primitive".
const std::vector<std::string>& projectPlatforms();

// One row per SDK of the catalogue, in its order: the "DisplayName" ("untitled" when
// missing) tagged with the "CanonicalName" ("unknown" when missing).
std::vector<ChoiceRow> sdkRows();

// The catalogue's frameworks whose "frameworkPath" the project of node enables (its
// root's includedFrameworks), in catalogue order: the framework's name tagged with
// its path. Empty when node belongs to no document with a root.
std::vector<ChoiceRow> enabledFrameworkRows(const VornDocCore::NodePtr& node);

}  // namespace vorn::settings
