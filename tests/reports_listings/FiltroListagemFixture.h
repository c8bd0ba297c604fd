#pragma once
// The filter forms of the payroll listings over the small payroll of March: the installation
// root set to the test's folder, the payroll written and committed, and every form the test
// opened (kept in `forms`) deleted at the end.

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QList>
#include <QPointer>

namespace filtro_listagem_fixture {

template <class Form>
class FiltroListagem : public reports_fixture::BaseRelatorios
{
protected:
    QList<QPointer<Form>> forms;

    void SetUp() override
    {
        BaseRelatorios::SetUp();
        sys::setInstallationRoot(root.path());
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
    }
    void TearDown() override
    {
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        BaseRelatorios::TearDown();
    }
};

} // namespace filtro_listagem_fixture
