#include "reports/summaries/reports/TfrmFiltroRptResGeral.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/reports/TRptResFlexivel.h"
#include "reports/summaries/reports/TRptResFolhVinculo.h"
#include "reports/summaries/reports/TRptResFolhaGeral.h"
#include "reports/summaries/reports/TRptResumosFolha.h"
#include "ui/CampoData.h"
#include "ui/TFrmProgressoRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace summaries::reports {

namespace {
namespace filtroresgeral_impl {

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

// A run of one of the summaries: its document, or nothing when its statement found no line.
template <class Execucao>
std::optional<report::Document> documentoDe(Execucao& execucao, const report::EntityInfo& entidade,
                                            const std::function<bool(int, int)>& passo)
{
    if (execucao.vazia())
        return std::nullopt;
    const report::Progress p{passo};
    return execucao.documento(entidade, &p, report::PageStorage::TemporaryFile);
}

} // namespace filtroresgeral_impl
} // namespace

using namespace filtroresgeral_impl;

TfrmFiltroRptResGeral::TfrmFiltroRptResGeral(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // No "FOLHA" in the name: OK demands no competence and does not look the typed codes up.
    setObjectName(QStringLiteral("frmFiltroRptResGeral"));
    setWindowTitle(QStringLiteral("Resumo Geral"));
    // The summaries have their own order.
    CBBORDEM->parentWidget()->hide();

    QWidget* area = areaPropria();
    auto* principal = new QHBoxLayout(area);
    principal->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [area](const QString& t) { return new QLabel(t, area); };

    dtaemissao = new ui::CampoData(area);
    dtaemissao->setObjectName(QStringLiteral("dtaemissao"));
    dtaemissao->setData(QDate::currentDate());
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setFixedWidth(50);
    connect(EBanco, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EBanco->cursorPosition();
        EBanco->setText(t.toUpper());
        EBanco->setCursorPosition(pos);
    });
    EEve = new QLineEdit(area);
    EEve->setObjectName(QStringLiteral("EEve"));
    EEve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EEve));
    EEve->setFixedWidth(70);
    EEve->installEventFilter(this);
    LEve = new QLabel(area);
    LEve->setObjectName(QStringLiteral("LEve"));
    LEve->setMinimumWidth(150);
    CBBTipo = new QComboBox(area);
    CBBTipo->setObjectName(QStringLiteral("CBBTipo"));
    CBBTipo->addItems({QStringLiteral("Geral"), QStringLiteral("Por Órgão"), QStringLiteral("Por Órgão/Fonte"),
                       QStringLiteral("Por Órgão/Setor"), QStringLiteral("Por Órgão/Lotação"),
                       QStringLiteral("Por Vínculo"), QStringLiteral("Por Órgão/Mod. Siope")});
    CBBTipo->setCurrentIndex(0);
    cbbModelo = new QComboBox(area);
    cbbModelo->setObjectName(QStringLiteral("cbbModelo"));
    cbbModelo->addItems({QStringLiteral("Modelo 1"), QStringLiteral("Modelo 2")});
    cbbModelo->setCurrentIndex(0);
    EInformacoes = new QLineEdit(area);
    EInformacoes->setObjectName(QStringLiteral("EInformacoes"));
    EObs = new QLineEdit(area);
    EObs->setObjectName(QStringLiteral("EObs"));

    auto* campos = new QGridLayout;
    QLabel* rotuloEmissao = rotulo(QStringLiteral("Data E&missão"));
    rotuloEmissao->setBuddy(dtaemissao);
    QLabel* rotuloEvento = rotulo(QStringLiteral("E&vento"));
    rotuloEvento->setBuddy(EEve);
    QLabel* rotuloBanco = rotulo(QStringLiteral("Ban&co"));
    rotuloBanco->setBuddy(EBanco);
    QLabel* rotuloTipo = rotulo(QStringLiteral("T&ipo"));
    rotuloTipo->setBuddy(CBBTipo);
    campos->addWidget(rotuloEmissao, 0, 0);
    campos->addWidget(dtaemissao, 0, 1);
    campos->addWidget(rotuloBanco, 0, 3);
    campos->addWidget(EBanco, 0, 4);
    campos->addWidget(rotuloEvento, 1, 0);
    campos->addWidget(EEve, 1, 1);
    campos->addWidget(LEve, 1, 2, 1, 3);
    campos->addWidget(rotuloTipo, 2, 0);
    campos->addWidget(CBBTipo, 2, 1, 1, 2);
    QLabel* rotuloModelo = rotulo(QStringLiteral("Mode&lo"));
    rotuloModelo->setBuddy(cbbModelo);
    campos->addWidget(rotuloModelo, 2, 3);
    campos->addWidget(cbbModelo, 2, 4);
    campos->addWidget(rotulo(QStringLiteral("Informações:")), 3, 0);
    campos->addWidget(EInformacoes, 3, 1, 1, 4);
    campos->addWidget(rotulo(QStringLiteral("Obs.:")), 4, 0);
    campos->addWidget(EObs, 4, 1, 1, 4);
    campos->setColumnStretch(2, 1);

    // " Outros Filtros ": level and account.
    auto* outros = new QGroupBox(QStringLiteral(" Outros Filtros "), area);
    outros->setObjectName(QStringLiteral("GBOutrosFiltros"));
    CBBNIVEL = new QComboBox(outros);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    RBGConta = new QGroupBox(QStringLiteral(" Com conta ?"), outros);
    RBGConta->setObjectName(QStringLiteral("RBGConta"));
    RBContaSim = new QRadioButton(QStringLiteral("Sim"), RBGConta);
    RBContaNao = new QRadioButton(QStringLiteral("Não"), RBGConta);
    RBContaAmbos = new QRadioButton(QStringLiteral("Ambos"), RBGConta);
    auto* conta = new QHBoxLayout(RBGConta);
    conta->addWidget(RBContaSim);
    conta->addWidget(RBContaNao);
    conta->addWidget(RBContaAmbos);
    auto* gOutros = new QVBoxLayout(outros);
    gOutros->addWidget(CBBNIVEL);
    gOutros->addWidget(RBGConta);

    auto* admissao = new QGroupBox(QStringLiteral(" Período de Admissão "), area);
    admissao->setObjectName(QStringLiteral("GBAdmissao"));
    deInicio = new ui::CampoData(admissao);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(admissao);
    deFim->setObjectName(QStringLiteral("deFim"));
    auto* adm = new QGridLayout(admissao);
    adm->addWidget(new QLabel(QStringLiteral("Início"), admissao), 0, 0);
    adm->addWidget(deInicio, 0, 1);
    adm->addWidget(new QLabel(QStringLiteral("Fim"), admissao), 1, 0);
    adm->addWidget(deFim, 1, 1);

    // The print options.
    auto* opcoes = new QGroupBox(QStringLiteral(" Opções "), area);
    opcoes->setObjectName(QStringLiteral("GBOpcoes"));
    auto* gOpcoes = new QVBoxLayout(opcoes);
    gOpcoes->setSpacing(2);
    auto caixa = [&](QCheckBox*& c, const char* nome, const char* texto, const char* dica) {
        c = new QCheckBox(QString::fromUtf8(texto), opcoes);
        c->setObjectName(QString::fromLatin1(nome));
        if (dica)
            c->setToolTip(QString::fromUtf8(dica));
        gOpcoes->addWidget(c);
    };
    caixa(CBEveZerado, "CBEveZerado", "Eventos Zerados", "Marque para exibir eventos zerados");
    caixa(CBDataHOra, "CBDataHOra", "Data/Hora", "Marque para exibir a data e a hora");
    caixa(CBFiltros, "CBFiltros", "Exibir Filtros", nullptr);
    caixa(CBQtdeEve, "CBQtdeEve", "Qtde. dos eventos",
          "Marque se desejar que apareça a quantidade de eventos no campo quantidade, em vez da quantidade de "
          "vínculos que recebem o evento.");
    caixa(CBResGEral, "CBResGEral", "Resumo Geral", nullptr);
    CBResGEral->setVisible(false);
    lembrarCaixas({CBDataHOra, CBEveZerado, CBFiltros, CBQtdeEve});

    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(campos);
    esquerda->addStretch(1);
    principal->addLayout(esquerda, 1);
    principal->addWidget(outros);
    principal->addWidget(admissao);
    principal->addWidget(opcoes);

    connect(EEve, &QLineEdit::textChanged, this, [this] { EEveChange(); });
    connect(CBBTipo, &QComboBox::currentIndexChanged, this, [this] { CBBTipoChange(); });

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    resize(1120, 680);
}

bool TfrmFiltroRptResGeral::eventFilter(QObject* watched, QEvent* event)
{
    // F2 in "Evento": the event search writes the chosen code.
    if (watched == EEve && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        guarded([this] { abrirBusca(EEve, QStringLiteral("cdsFindProventos"), QStringLiteral("CODIGO")); });
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

void TfrmFiltroRptResGeral::EEveChange()
{
    const QString codigo = EEve->text().trimmed();
    if (codigo.isEmpty()) {
        LEve->clear();
        return;
    }
    guarded([this, codigo] { LEve->setText(FuncaoGeral::MostrarEvento(db(), codigo)); });
}

void TfrmFiltroRptResGeral::CBBTipoChange()
{
    // Shown for the summary by organ and sector only; its state is kept when hidden.
    CBResGEral->setVisible(tipo() == TipoResumoGeral::Setor);
}

TipoResumoGeral TfrmFiltroRptResGeral::tipo() const
{
    return static_cast<TipoResumoGeral>(std::max(0, CBBTipo->currentIndex()));
}

bool TfrmFiltroRptResGeral::modelo2() const { return cbbModelo->currentIndex() == 1; }

EscolhasResumoGeral TfrmFiltroRptResGeral::escolhasResumo() const
{
    EscolhasResumoGeral r;
    r.escolhas = escolhas();
    data::OpcoesFiltroFolha& f = r.opcoes;
    if (deInicio->valida() && deFim->valida()) {
        f.admissaoInicio = deInicio->data();
        f.admissaoFim = deFim->data();
    }
    switch (CBBNIVEL->currentIndex()) {
    case 0: f.nivel = data::NivelEnsino::Medio; break;
    case 1: f.nivel = data::NivelEnsino::Superior; break;
    default: f.nivel = data::NivelEnsino::Todos; break;
    }
    f.conta = RBContaSim->isChecked() ? data::ComConta::Sim
              : RBContaNao->isChecked() ? data::ComConta::Nao
                                        : data::ComConta::Ambos;
    f.evento = EEve->text().trimmed();
    f.banco = EBanco->text().trimmed();
    f.eventosZerados = CBEveZerado->isChecked();
    return r;
}

data::CondicaoFiltro TfrmFiltroRptResGeral::filtro(char tipo) const
{
    return filtroResumoGeral(escolhasResumo(), tipo);
}

ParametrosResumo TfrmFiltroRptResGeral::parametros() const
{
    const EscolhasResumoGeral e = escolhasResumo();
    ParametrosResumo p;
    p.ano = e.escolhas.ano;
    p.mes = e.escolhas.mes;
    p.tipoFolha = CBBTIPOFOLHA->currentText();
    p.dataEmissao = dtaemissao->vazio() ? QString() : dtaemissao->text();
    p.filtro1 = filtroResumoGeral(e, '1');
    p.filtro2 = filtroResumoGeral(e, '2');
    p.vinculos = e.escolhas.vinculos;
    p.qtdeEventos = CBQtdeEve->isChecked();
    p.dataHora = CBDataHOra->isChecked();
    p.mostraFiltros = CBFiltros->isChecked();
    p.filtros = slFiltros;
    p.informacao = EInformacoes->text();
    p.observacao = EObs->text();
    p.usuario = context().dm ? context().dm->operatorName() : QString();
    p.cnpjTituloDecimo = data::cnpjTituloDecimo(context().env.root);
    p.resumoGeral = CBResGEral->isChecked();
    return p;
}

void TfrmFiltroRptResGeral::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    for (ui::CampoData* d : {dtaemissao, deInicio, deFim})
        if (!d->vazio() && !d->valida()) {
            d->setFocus();
            recusar(QStringLiteral("'%1' não é uma data válida.").arg(d->text()));
        }

    ParametrosResumo p;
    try {
        p = parametros();
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    const TipoResumoGeral t = tipo();
    const std::optional<Variante> variante = varianteDe(t);
    const std::optional<ResumoPor> por = resumoPorDe(t);
    FuncaoGeral::DbCtx c = db();

    std::unique_ptr<ui::TFrmProgressoRpt> janela;
    const auto passo = [&janela, this](int feito, int total) {
        if (!janela) {
            janela = std::make_unique<ui::TFrmProgressoRpt>(this);
            janela->show();
        }
        return janela->avancar(feito, total);
    };
    const QString usuario = p.usuario;
    std::optional<report::Document> doc;
    try {
        if (modelo2()) {
            data::CondicaoFiltro comum = data::filtroBase(escolhas(), data::FiltroSobre::Folha, true);
            ExecucaoResumoFlexivel execucao(c.tx, t, p, std::move(comum));
            doc = documentoDe(execucao, data::entidadeRelatorio(c, true), passo);
            m_comandos = execucao.comandos();
        } else if (por) {
            ExecucaoResumoPor execucao(c.tx, *por, std::move(p));
            doc = documentoDe(execucao, data::entidadeRelatorio(c, true), passo);
            m_comandos = execucao.comandos();
        } else if (variante) {
            ExecucaoResumo execucao(c.tx, *variante, std::move(p));
            doc = documentoDe(execucao, data::entidadeRelatorio(c, true), passo);
            m_comandos = execucao.comandos();
        } else {
            ExecucaoResumoGeral execucao(c.tx, std::move(p));
            doc = documentoDe(execucao, data::entidadeRelatorio(c, true), passo);
            m_comandos = execucao.comandos();
        }
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    } catch (const report::Cancelled&) {
        // A stopped run shows nothing and counts nothing.
        if (janela)
            janela->close();
        mensagem(report::cancelledText());
        return;
    }
    if (janela)
        janela->close();
    if (!doc) {
        mensagem(kConsultaVazia);
        return;
    }
    if (t == TipoResumoGeral::Geral && !modelo2())
        ExecucaoResumoGeral::registrarEmissao(c.tx, usuario);
    mostrarDocumento(*doc);
}

} // namespace summaries::reports
