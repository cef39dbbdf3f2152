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

#include "tests/store/TempFolder.h"

class TSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = TempFolder::Make("orvek-settings-");
        Path = Dir + "/OrvekResEdit.ini";
    }
    void TearDown() override { TempFolder::Remove(Dir); }
    void Store(const std::string& content)
    {
        std::ofstream out(TempFolder::PathOf(Path), std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::string Load()
    {
        std::ifstream in(TempFolder::PathOf(Path), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string Dir;
    std::string Path;
};
