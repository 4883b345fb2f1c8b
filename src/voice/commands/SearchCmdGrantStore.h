#pragma once

#include <QString>

#include <optional>

namespace sorvel {

// The file, folder and application targets that the user picked in the program's own file dialog. Only a
// granted target may be opened by a voice command, so an address that a page wrote cannot make the program
// open an arbitrary file. Grants live in the user defaults under one key, as a map from the target text to
// the local path that was picked.
class SearchCmdGrantStore {
  public:
    static constexpr const char* kGrantsKey = "SearchCmdGrantedTargets";

    static void grant(const QString& target, const QString& localPath);
    // Drops the grant of a target, when it has one.
    static void revoke(const QString& target);
    // The picked path of a granted target, or nothing.
    static std::optional<QString> grantedPath(const QString& target);
    // Whether the user picked this local path (a folder with or without its trailing "/") for some target.
    static bool isPickedPath(const QString& localPath);
};

}  // namespace sorvel
