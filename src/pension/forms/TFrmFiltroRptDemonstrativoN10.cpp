#include "pension/forms/TFrmFiltroRptDemonstrativoN10.h"

#include "pension/Demonstrativos.h"
#include "pension/DemonstrativoN10.h"
#include "pension/reports/TRptDemonstrativoN10.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace pension::forms {

TFrmFiltroRptDemonstrativoN10::TFrmFiltroRptDemonstrativoN10(ui::FiltroBaseContext context, QString operador,
                                                             QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_operador(std::move(operador))
{
    setObjectName(QStringLiteral("FrmFiltroRptDemonstrativoN10"));
    setWindowTitle(QStringLiteral("Demonstrativo Nº 10"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    // An empty month is let through and selects nothing.
    CBMes_ref->setProperty("tag", 1);
    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    auto* li = new QHBoxLayout(imprimir);
    CBDataHOra = new QCheckBox(QStringLiteral("Data/&Hora"), imprimir);
    CBDataHOra->setObjectName(QStringLiteral("CBDataHOra"));
    CBFiltros = new QCheckBox(QStringLiteral("E&xibir Filtros"), imprimir);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    li->addWidget(CBDataHOra);
    li->addWidget(CBFiltros);
    grade->addWidget(imprimir, 0, 0, 1, 2);

    auto* banco = new QGroupBox(QStringLiteral(" Banco "), area);
    auto* lb = new QHBoxLayout(banco);
    EBanco = new QLineEdit(banco);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        const int pos = EBanco->cursorPosition();
        EBanco->setText(t.toUpper());
        EBanco->setCursorPosition(pos);
    });
    lb->addWidget(EBanco);
    grade->addWidget(banco, 0, 2);

    auto* periodo = new QGroupBox(QStringLiteral(" Período de Admissão "), area);
    auto* lp = new QHBoxLayout(periodo);
    deInicio = new ui::CampoData(periodo);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(periodo);
    deFim->setObjectName(QStringLiteral("deFim"));
    auto* li1 = new QLabel(QStringLiteral("Iní&cio"), periodo);
    li1->setBuddy(deInicio);
    auto* li2 = new QLabel(QStringLiteral("F&im"), periodo);
    li2->setBuddy(deFim);
    lp->addWidget(li1);
    lp->addWidget(deInicio);
    lp->addWidget(li2);
    lp->addWidget(deFim);
    grade->addWidget(periodo, 1, 0, 1, 3);

    dtaemissao = new ui::CampoData(area);
    dtaemissao->setObjectName(QStringLiteral("dtaemissao"));
    auto* le = new QLabel(QStringLiteral("Data E&missão"), area);
    le->setBuddy(dtaemissao);
    grade->addWidget(le, 2, 0);
    grade->addWidget(dtaemissao, 2, 1);
}

TFrmFiltroRptDemonstrativoN10::~TFrmFiltroRptDemonstrativoN10() = default;

void TFrmFiltroRptDemonstrativoN10::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    ParametrosN10 p;
    p.escolhas = escolhas();
    if (!p.escolhas.avancado)
        p.banco = EBanco->text().trimmed();
    // Both dates or none: a single one adds no condition.
    if (deInicio->valida() && deFim->valida()) {
        p.admissaoInicio = deInicio->data();
        p.admissaoFim = deFim->data();
    }
    std::optional<report::DataSource> linhas;
    try {
        linhas = linhasN10(db().tx, p);
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
        throw data::Abort();
    }
    if (!linhas) {
        aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
        throw data::Abort();
    }

    reports::CabecalhoDemonstrativo c;
    const data::EntidadeEmUso ent = data::entidadeEmUso(db());
    c.entidade = ent.razaoSocial;
    c.endereco = ent.linhaEndereco();
    c.logo = ent.logo;
    c.usuario = m_operador;
    c.dataHora = CBDataHOra->isChecked();
    c.mostraFiltros = CBFiltros->isChecked();
    if (!p.escolhas.avancado) {
        auto nome = [](const QString& codigo, QLabel* l) { return codigo.isEmpty() || !l ? QString() : l->text().trimmed(); };
        c.orgao = nome(p.escolhas.orgao, Lorgao);
        c.fonte = nome(p.escolhas.fonte, LFonte);
        c.depto = nome(p.escolhas.depto, LDepto);
        c.setor = nome(p.escolhas.setor, LSetor);
        c.lotacao = nome(p.escolhas.lotacao, LLotacao);
        c.cargo = nome(p.escolhas.cargo, LCargo);
    }
    c.filtros = slFiltros;
    c.vinculos = entradasVinculos(db().tx, p.escolhas.vinculos);
    c.mes = p.escolhas.mes;
    c.ano = p.escolhas.ano;
    c.tipo = CBBTIPOFOLHA->currentText();
    c.emissao = dtaemissao->vazio() ? QString() : dtaemissao->text();
    mostrarRelatorio(reports::TRptDemonstrativoN10::definicao(c), *linhas);
}

} // namespace pension::forms
