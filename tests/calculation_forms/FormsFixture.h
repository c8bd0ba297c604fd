#pragma once
// A main data module on a throwaway database, with a recorded message window,
// for the opening's forms and report driven offscreen.

#include "data/TDm.h"
#include "platform/db/Db.h"

#include "../ui/UiTestSupport.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace aberturatest {

class FormsTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    uitest::RecordingSink sink;
    TDm dm{&sink};

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
    }

    void exec(const QString& sql)
    {
        dm.VADIravid.execute(sql);
        dm.commitRetaining();
    }

    db::Value valor(const QString& sql) { return db::scalar(dm.VADIravid, sql); }
};

} // namespace aberturatest
