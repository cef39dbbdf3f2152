#pragma once
// The fixture of the orvekres tests: a copy of demo.bin in a temporary
// folder, the demo's settings, and a runner that captures what a command
// prints.
#include "tests/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/OrvekRes.h"

using Bytes = QByteArray;

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

inline Bytes ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : Bytes();
}

// The system's words for an error code, as the tool prints them after a message.
inline std::string Reason(int code)
{
    return SystemReason(code);
}

inline QString DemoPath(const char* name)
{
    return QDir(QStringLiteral(ORVEK_DEMO_DIR)).filePath(QString::fromLatin1(name));
}

inline std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class OrvekResTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    std::string File;      // a copy of demo.bin the test may change
    std::string Settings;  // the demo's settings file

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFile::copy(DemoPath("demo.bin"), Path("demo.bin")));
        File = Local("demo.bin");
        Settings = DemoPath("demo.ini").toStdString();
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    std::string Local(const QString& name) const { return Path(name).toStdString(); }

    // Runs a command with the demo's settings, as a script would.
    TRun Run(std::vector<std::string> arguments, bool withSettings = true) const
    {
        if (withSettings) {
            arguments.push_back("--ini");
            arguments.push_back(Settings);
        }
        std::ostringstream out, err;
        TRun run;
        run.Status = RunOrvekRes(arguments, Local("OrvekResEdit.ini"), out, err);
        run.Out = out.str();
        run.Err = err.str();
        return run;
    }
};
