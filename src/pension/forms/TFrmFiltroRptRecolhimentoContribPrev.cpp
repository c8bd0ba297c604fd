#include "pension/forms/TFrmFiltroRptRecolhimentoContribPrev.h"

#include "pension/forms/TFrmAjustesRptRecolhimentoContribPrevMod2.h"
#include "pension/reports/TRptRecolhimentoContribPrev.h"

#include "data/PatronalRegimeProprio.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/system/IniFile.h"
#include "ui/CampoData.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace pension::forms {

namespace {
namespace recolhimento_form_impl {

const QString kSecao = QStringLiteral("TFrmFiltroRptRecolhimentoContribPrev");

QLineEdit* taxa(QWidget* pai, QGridLayout* g, int linha, const QString& rotulo, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaximumWidth(70);
    auto* l = new QLabel(rotulo, pai);
    l->setBuddy(e);
    g->addWidget(l, linha, 0);
    g->addWidget(e, linha, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), pai), linha, 2);
    return e;
}

} // namespace recolhimento_form_impl
} // namespace

using namespace recolhimento_form_impl;

TFrmFiltroRptRecolhimentoContribPrev::TFrmFiltroRptRecolhimentoContribPrev(ui::FiltroBaseContext context,
                                                                           QString operador, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_operador(std::move(operador))
{
    setObjectName(QStringLiteral("FrmFiltroRptRecolhimentoContribPrev"));
    setWindowTitle(QStringLiteral("Recolhimento das Contribuições Previdenciárias"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    ajustar = [this](std::vector<recolhimento::LinhaModelo2>& linhas) {
        TFrmAjustesRptRecolhimentoContribPrevMod2 f(linhas, this);
        return f.exec() == QDialog::Accepted;
    };
    // Year, month and type are not checked: empty ones select nothing.
    CBMes_ref->setProperty("tag", 1);
    CBBTIPOFOLHA->setProperty("tag", 1);

    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    CBBModelo = new QComboBox(area);
    CBBModelo->setObjectName(QStringLiteral("CBBModelo"));
    CBBModelo->addItems({QStringLiteral("Modelo 1"), QStringLiteral("Modelo 2")});
    CBBModelo->setCurrentIndex(0);
    LDataRepasse = new QLabel(QStringLiteral("Data de Repasse"), area);
    DEDataRepasse = new ui::CampoData(area);
    DEDataRepasse->setObjectName(QStringLiteral("DEDataRepasse"));
    LDataRepasse->setBuddy(DEDataRepasse);
    g->addWidget(CBBModelo, 0, 0);
    g->addWidget(LDataRepasse, 0, 1);
    g->addWidget(DEDataRepasse, 0, 2);

    PnlModelo2 = new QWidget(area);
    PnlModelo2->setObjectName(QStringLiteral("PnlModelo2"));
    auto* lp = new QGridLayout(PnlModelo2);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* lLei = new QLabel(QStringLiteral("Lei Municipal nº"), PnlModelo2);
    ELeiMunicipal = new QLineEdit(PnlModelo2);
    ELeiMunicipal->setObjectName(QStringLiteral("ELeiMunicipal"));
    lLei->setBuddy(ELeiMunicipal);
    DEDataLeiMunicipal = new ui::CampoData(PnlModelo2);
    DEDataLeiMunicipal->setObjectName(QStringLiteral("DEDataLeiMunicipal"));
    lp->addWidget(lLei, 0, 0);
    lp->addWidget(ELeiMunicipal, 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("de"), PnlModelo2), 0, 2);
    lp->addWidget(DEDataLeiMunicipal, 0, 3);
    auto* servidores = new QGroupBox(QStringLiteral(" Servidores "), PnlModelo2);
    auto* gs = new QGridLayout(servidores);
    EAtivos = taxa(servidores, gs, 0, QStringLiteral("Ativos"), QStringLiteral("EAtivos"));
    EInativoPensionista
        = taxa(servidores, gs, 1, QStringLiteral("Inativos e Pensionistas"), QStringLiteral("EInativoPensionista"));
    EContribPatronal = taxa(servidores, gs, 2, QStringLiteral("Contribuição Patronal"), QStringLiteral("EContribPatronal"));
    EContribCompEsp = taxa(servidores, gs, 3, QStringLiteral("Contribuição Compromisso Especial"),
                           QStringLiteral("EContribCompEsp"));
    lp->addWidget(servidores, 1, 0, 1, 4);
    g->addWidget(PnlModelo2, 1, 0, 1, 3);

    connect(CBBModelo, &QComboBox::currentIndexChanged, this, [this] { CBBModeloChange(); });
    CBBModeloChange();
    DEDataRepasse->setData(QDate::currentDate());
    // The saved texts come back over today's date when there are any.
    restaurarTextos();
}

void TFrmFiltroRptRecolhimentoContribPrev::CBBModeloChange()
{
    const bool m2 = CBBModelo->currentIndex() == 1;
    PnlModelo2->setVisible(m2);
    LDataRepasse->setVisible(m2);
    DEDataRepasse->setVisible(m2);
}

void TFrmFiltroRptRecolhimentoContribPrev::restaurarTextos()
{
    try {
        sys::IniFile ini(arquivoCaixasLembradas());
        if (!ini.load())
            return;
        for (QLineEdit* e : {static_cast<QLineEdit*>(ELeiMunicipal), static_cast<QLineEdit*>(DEDataLeiMunicipal),
                             EAtivos, EInativoPensionista, EContribPatronal, EContribCompEsp,
                             static_cast<QLineEdit*>(DEDataRepasse)})
            if (const auto v = ini.value(kSecao, e->objectName()))
                e->setText(*v);
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
    }
}

void TFrmFiltroRptRecolhimentoContribPrev::salvarTextos()
{
    try {
        const QString arquivo = arquivoCaixasLembradas();
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        sys::IniFile ini(arquivo);
        ini.load();
        for (QLineEdit* e : {static_cast<QLineEdit*>(ELeiMunicipal), static_cast<QLineEdit*>(DEDataLeiMunicipal),
                             EAtivos, EInativoPensionista, EContribPatronal, EContribCompEsp,
                             static_cast<QLineEdit*>(DEDataRepasse)})
            ini.setValue(kSecao, e->objectName(), e->text());
        ini.save();
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()));
    }
}

void TFrmFiltroRptRecolhimentoContribPrev::done(int r)
{
    salvarTextos();
    ui::TFrmFiltroBase::done(r);
}

void TFrmFiltroRptRecolhimentoContribPrev::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const bool m2 = CBBModelo->currentIndex() == 1;
    if (m2) {
        if (DEDataRepasse->vazio()) {
            DEDataRepasse->setFocus();
            recusar(QStringLiteral("Informe a Data de Repasse"));
        }
        if (ELeiMunicipal->text().trimmed().isEmpty()) {
            ELeiMunicipal->setFocus();
            recusar(QStringLiteral("Preencha a Lei Municipal"));
        }
        if (DEDataLeiMunicipal->vazio()) {
            DEDataLeiMunicipal->setFocus();
            recusar(QStringLiteral("Preencha a Data de Lei Municipal"));
        }
    }
    const data::FiltroBaseEscolhas e = escolhas();
    std::vector<recolhimento::Linha> linhas;
    try {
        linhas = recolhimento::consultar(db().tx, e);
    } catch (const data::FiltroBaseErro& erro) {
        recusar(erro.message());
    }
    if (linhas.empty()) {
        aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
        throw data::Abort();
    }

    const data::EntidadeEmUso ent = data::entidadeEmUso(db());
    reports::CabecalhoPadrao cab;
    cab.entidade = ent.razaoSocial;
    cab.logo = ent.logo;
    const auto criticas = recolhimento::criticas(db().tx);
    if (!criticas.empty()) {
        mostrarRelatorio(reports::TrptCriticasRecolhimentoContribPrev::definicao(cab),
                         reports::TrptCriticasRecolhimentoContribPrev::linhas(criticas));
        return;
    }

    reports::TextosRecolhimento t;
    t.competenciaExtenso = FuncaoGeral::Comp_Extenso(e.ano + e.mes);
    t.tipoFolha = CBBTIPOFOLHA->currentText();
    // The own scheme's bonds whose bond type keeps them out of the employer share, over the same selection.
    t.foraDaPatronal = data::avisoForaDaPatronal(
        data::tiposForaDaPatronal(db().tx, data::filtroBase(e, data::FiltroSobre::Folha, true)));
    if (!m2) {
        mostrarRelatorio(reports::TRptRecolhimentoContribPrev::definicao(cab, t),
                         reports::TRptRecolhimentoContribPrev::linhas(recolhimento::modelo1(linhas)));
        return;
    }
    std::vector<recolhimento::LinhaModelo2> m = recolhimento::modelo2(linhas);
    if (!ajustar(m))
        throw data::Abort();
    t.leiMunicipal = ELeiMunicipal->text();
    t.dataLeiMunicipal = DEDataLeiMunicipal->valida() ? DEDataLeiMunicipal->data().toString(QStringLiteral("dd/MM/yyyy"))
                                                      : DEDataLeiMunicipal->text();
    t.servidoresAtivos = EAtivos->text();
    t.servidoresInativosPensionistas = EInativoPensionista->text();
    t.contribPatronal = EContribPatronal->text();
    t.contribAdicional = EContribCompEsp->text();
    t.dataRepasse = DEDataRepasse->valida() ? DEDataRepasse->data().toString(QStringLiteral("dd/MM/yyyy"))
                                            : DEDataRepasse->text();
    mostrarRelatorio(reports::TRptRecolhimentoContribPrevMod2::definicao(cab, t),
                     reports::TRptRecolhimentoContribPrevMod2::linhas(m));
}

} // namespace pension::forms
