#include "pension/forms/TFrmFiltroRptDemonstrativoTabela.h"

#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>

namespace pension::forms {

TFrmFiltroRptDemonstrativoTabela::TFrmFiltroRptDemonstrativoTabela(ui::FiltroBaseContext context,
                                                                   reports::Demonstrativo qual, QString operador,
                                                                   QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_qual(qual), m_operador(std::move(operador))
{
    const bool n11 = qual == reports::Demonstrativo::N11;
    setObjectName(n11 ? QStringLiteral("FrmFiltroRptDemonstrativoN11") : QStringLiteral("FrmFiltroRptDemonstrativoN12"));
    setWindowTitle(n11 ? QStringLiteral("Demonstrativo Número 11") : QStringLiteral("Demonstrativo Número 12"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    abrirEntrada = [](TFrmContribRecolhida& f) { f.exec(); };
    // The month may stay empty: the whole year.
    CBMes_ref->setProperty("tag", 1);

    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* regime = new QGroupBox(QStringLiteral(" Regime Previdenciário "), area);
    regime->setObjectName(QStringLiteral("RGRegime"));
    auto* lr = new QHBoxLayout(regime);
    RGRegimeGeral = new QRadioButton(QStringLiteral("Regime &Geral"), regime);
    RGRegimeProprio = new QRadioButton(QStringLiteral("Regime &Próprio"), regime);
    RGRegimeGeral->setChecked(true);
    lr->addWidget(RGRegimeGeral);
    lr->addWidget(RGRegimeProprio);
    grade->addWidget(regime, 0, 0, 1, 2);

    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    auto* li = new QHBoxLayout(imprimir);
    CBDataHOra = new QCheckBox(QStringLiteral("Data/&Hora"), imprimir);
    CBDataHOra->setObjectName(QStringLiteral("CBDataHOra"));
    CBFiltros = new QCheckBox(QStringLiteral("E&xibir Filtros"), imprimir);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    li->addWidget(CBDataHOra);
    li->addWidget(CBFiltros);
    grade->addWidget(imprimir, 0, 2);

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
    grade->addWidget(banco, 0, 3);

    dtaemissao = new ui::CampoData(area);
    dtaemissao->setObjectName(QStringLiteral("dtaemissao"));
    auto* le = new QLabel(QStringLiteral("Data E&missão"), area);
    le->setBuddy(dtaemissao);
    grade->addWidget(le, 1, 0);
    grade->addWidget(dtaemissao, 1, 1);
    if (n11) {
        GProg = new QProgressBar(area);
        GProg->setObjectName(QStringLiteral("GProg"));
        GProg->setValue(0);
        grade->addWidget(new QLabel(QStringLiteral("Progresso:"), area), 1, 2);
        grade->addWidget(GProg, 1, 3);
    } else {
        lembrarCaixas({CBDataHOra, CBFiltros});
    }
}

TFrmFiltroRptDemonstrativoTabela::~TFrmFiltroRptDemonstrativoTabela() = default;

reports::CabecalhoDemonstrativo TFrmFiltroRptDemonstrativoTabela::cabecalho()
{
    reports::CabecalhoDemonstrativo c;
    const data::EntidadeEmUso ent = data::entidadeEmUso(db());
    c.entidade = ent.razaoSocial;
    c.endereco = ent.linhaEndereco();
    c.logo = ent.logo;
    c.usuario = m_operador;
    c.dataHora = CBDataHOra->isChecked();
    c.mostraFiltros = CBFiltros->isChecked();
    const data::FiltroBaseEscolhas e = escolhas();
    if (!e.avancado) {
        auto nome = [](const QString& codigo, QLabel* l) { return codigo.isEmpty() || !l ? QString() : l->text().trimmed(); };
        c.orgao = nome(e.orgao, Lorgao);
        c.fonte = nome(e.fonte, LFonte);
        c.depto = nome(e.depto, LDepto);
        c.setor = nome(e.setor, LSetor);
        c.lotacao = nome(e.lotacao, LLotacao);
        c.cargo = nome(e.cargo, LCargo);
    }
    c.filtros = slFiltros;
    c.vinculos = entradasVinculos(db().tx, e.vinculos);
    c.mes = e.mes;
    c.ano = e.ano;
    c.tipo = CBBTIPOFOLHA->currentText();
    c.emissao = dtaemissao->vazio() ? QString() : dtaemissao->text();
    return c;
}

void TFrmFiltroRptDemonstrativoTabela::previsualizar(const reports::DadosTabelaContribuicoes& d)
{
    const report::Report r = reports::definicaoTabela(m_qual, cabecalho(), d.tabela.regime, d.tabela.foraDaPatronal);
    mostrarRelatorio(r, reports::linhasTabela(d));
}

void TFrmFiltroRptDemonstrativoTabela::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    ParametrosTabela p;
    p.escolhas = escolhas();
    p.regime = RGRegimeProprio->isChecked() ? Regime::Proprio : Regime::Geral;
    if (!p.escolhas.avancado)
        p.banco = EBanco->text().trimmed();
    m_tabela = TabelaContribuicoes{};
    try {
        if (m_qual == reports::Demonstrativo::N11) {
            if (GProg) {
                GProg->setRange(0, kLinhas);
                GProg->setValue(0);
            }
            m_tabela = calcularN11(db().tx, p, lerTaxasEntidade(db().tx), [this](int linha) {
                if (GProg)
                    GProg->setValue(linha + 1);
                QApplication::processEvents();
                return true;
            });
        } else {
            m_tabela = calcularN12(db().tx, p);
        }
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
        throw data::Abort();
    }

    reports::DadosTabelaContribuicoes d;
    d.tabela = m_tabela;
    ui::IQuestion* pergunta = context().question;
    ui::MessageBoxQuestion caixa(this);
    if (!pergunta)
        pergunta = &caixa;
    if (!pergunta->askYesNo(QStringLiteral("Zevor Ozoze"),
                            QStringLiteral("Deseja preencher os valores de Contribuição Recolhida manualmente?"))) {
        d.automatico = true;
        previsualizar(d);
        return;
    }
    // The typed amounts: the paid column starts empty and takes the texts of each confirmation.
    d.automatico = false;
    auto confirmar = [this, d](const std::array<QString, kLinhas>& textos) mutable {
        d.recolhidas = textos;
        previsualizar(d);
    };
    std::unique_ptr<TFrmContribRecolhida> entrada;
    if (m_qual == reports::Demonstrativo::N11)
        entrada = std::make_unique<TFrmContribRecolhidaD11>(confirmar, context().errorHandler, this);
    else
        entrada = std::make_unique<TFrmContribRecolhidaD12>(confirmar, context().errorHandler, this);
    abrirEntrada(*entrada);
}

} // namespace pension::forms
