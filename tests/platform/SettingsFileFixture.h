#pragma once
// Tests around a settings file: each test gets a fresh folder holding the
// path Path of "OrvekResEdit.ini", removed afterwards with all it holds (also
// when a test took the write permission away).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "orvek-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Path = (fs::path(Dir) / "OrvekResEdit.ini").string();
    }
    void TearDown() override
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(Dir, ignored);
    }
    void Store(const std::string& content)
    {
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::string Load()
    {
        std::ifstream in(Path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Dir;
    std::string Path;
};
