#include "loans/forms/TFrmEditarMotivoConsig.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "ui/DBEdit.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace loans::forms {

TFrmEditarMotivoConsig::TFrmEditarMotivoConsig(TDm& dm, ui::RegisterFormContext context, QWidget* parent)
    : ui::TfrmBase(std::move(context), parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FrmEditarMotivoConsig"));
    setWindowTitle(QStringLiteral("Editar motivos de rejeição de consignação"));
    for (QPushButton* b : {BTNLocalizar, BTNnovo, BTNExcluir})
        b->hide();
    dsbase->setDataset(&m_dm.dataset(QStringLiteral("IBQConsigReg")));
    setFormCheck(0, false);

    auto* lay = new QGridLayout(dataArea());
    auto* grupo = new QGroupBox(QStringLiteral("Dados da Fonte"), dataArea());
    auto* g = new QGridLayout(grupo);
    EdMatricula = new ui::DBEdit(dsbase, QStringLiteral("MATRICULA"), grupo);
    EdNome = new ui::DBEdit(dsbase, QStringLiteral("NOME"), grupo);
    EdMotivo = new ui::DBEdit(dsbase, QStringLiteral("MOTIVO"), grupo);
    EdMotivo->setUpperCase(true);
    EdMatricula->setReadOnly(true);
    EdNome->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Matrícula"), grupo), 0, 0);
    g->addWidget(EdMatricula, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome"), grupo), 1, 0);
    g->addWidget(EdNome, 1, 1);
    auto* lMotivo = new QLabel(QStringLiteral("&Motivo"), grupo);
    lMotivo->setBuddy(EdMotivo);
    g->addWidget(lMotivo, 2, 0);
    g->addWidget(EdMotivo, 2, 1);
    lay->addWidget(grupo, 0, 0);

    auto* visual = new QGroupBox(QStringLiteral("Visualização"), dataArea());
    auto* v = new QGridLayout(visual);
    auto* fontes = new ui::DataSource(this);
    fontes->setDataset(&m_dm.dataset(QStringLiteral("TblFonte")));
    GridFontes = new ui::DBGrid(fontes, visual);
    GridFontes->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                           {QStringLiteral("Código"), QStringLiteral("Descrição")});
    GridFontes->setProperty("tag", 1);
    v->addWidget(GridFontes, 0, 0);
    lay->addWidget(visual, 1, 0);
    resize(620, 460);
}

void TFrmEditarMotivoConsig::abrir(const QString& competencia)
{
    run([&] {
        ds::Dataset& consig = m_dm.dataset(QStringLiteral("IBQConsigReg"));
        consig.close();
        consig.setSql(QStringLiteral("SELECT * FROM CONSIG_REG WHERE ANO_REF = :ANO AND MES_REF = :MES ORDER BY CODIGO"));
        consig.setParam(QStringLiteral("ANO"), competencia.left(4));
        consig.setParam(QStringLiteral("MES"), competencia.mid(4, 2));
        consig.open();
        ds::Dataset& fonte = m_dm.dataset(QStringLiteral("TblFonte"));
        if (!fonte.isActive())
            fonte.open();
    });
}

} // namespace loans::forms
