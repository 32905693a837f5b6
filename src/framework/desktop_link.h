// Desktop shortcuts: shell links (.lnk) on Windows, desktop entries (.desktop) on Linux.
#pragma once

#include <string>
#include <vector>

namespace framework {

// ".lnk" or ".desktop".
extern const char kLinkExtension[];

// The current user's desktop folder; empty when there is none. Not created.
std::string DesktopFolder();

// Names (not paths) of the link files in `folder`, in directory order; false when the folder
// can't be listed.
bool ListLinkFiles(const std::string& folder, std::vector<std::string>* names);

// The program a link file starts.
bool ReadLinkTarget(const std::string& linkPath, std::string* target);

// What a link shows besides its target.
struct LinkFace {
  std::string name;         // what the desktop shows
  std::string iconFile;     // desktop entries only (Icon); empty for the desktop's default
  std::string windowClass;  // desktop entries only (StartupWMClass); empty for none
};

// Why a link can't start `target` on this desktop; empty when it can.
std::string LinkTargetProblem(const std::string& target);

// Writes a link to `target` (one LinkTargetProblem finds no fault with) at `linkPath`,
// replacing a file of that name, and marks it trusted where the desktop keeps such marks.
bool CreateDesktopLink(const std::string& target, const std::string& linkPath,
                       const LinkFace& face);

}  // namespace framework
