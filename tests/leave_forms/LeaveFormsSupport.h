#pragma once
// The register-form fixture with the entity rows of the vacation and leave
// tests, and a grab of a form when ZZ_SCREENSHOT_DIR names a folder.

#include "../leave/LeaveDb.h"
#include "../registers_forms/RegisterFormsSupport.h"

#include <QDir>

namespace leavetest {

class LeaveFormTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        estrutura(dm.VADIravid);
        dm.commitRetaining();
    }
    static void grab(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name));
    }
    db::Transaction& tx() { return dm.VADIravid; }
};

} // namespace leavetest
