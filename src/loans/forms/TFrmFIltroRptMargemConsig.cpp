#include "loans/forms/TFrmFIltroRptMargemConsig.h"

#include "data/AppErrors.h"
#include "data/MessageSink.h"
#include "loans/reports/TFrmRptMargemFuncionario.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"
#include "ui/TFrmCSV.h"
#include "ui/UWordOle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace loans::forms {

namespace {
namespace margemconsig_impl {

const QString kVazio = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kMargemInvalida = QStringLiteral("Informe a margem consignável, de 0 a 100.");
const QString kChaveMargem = QStringLiteral("ceMargem");

} // namespace margemconsig_impl
} // namespace

TFrmFIltroRptMargemConsig::TFrmFIltroRptMargemConsig(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // A payroll filter: OK demands year, month and payroll type.
    setObjectName(QStringLiteral("FrmFIltroRptMargemConsigFolha"));
    setWindowTitle(QStringLiteral("Margem consignável"));
    CBBORDEM->parentWidget()->hide();
    montarControles();
    lerMargem();
    mostrarDocumento = [this](const report::Document& d) {
        report::PreviewDialog preview(d, this);
        preview.exec();
    };
    exportarCsv = [this](std::function<UMalaDireta::LinhasCSV()> fonte) {
        ui::TFrmCSV csv(std::move(fonte), this->context().env.mensagens, this);
        csv.exec();
    };
}

void TFrmFIltroRptMargemConsig::montarControles()
{
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    auto* lMargem = new QLabel(QStringLiteral("&Margem Consignável"), area);
    ceMargem = new QLineEdit(QStringLiteral("30,00"), area);
    ceMargem->setObjectName(QStringLiteral("ceMargem"));
    ceMargem->setMaximumWidth(80);
    ceMargem->setAlignment(Qt::AlignRight);
    ceMargem->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,3}([,.]\\d{0,2})?$")), ceMargem));
    connect(ceMargem, &QLineEdit::editingFinished, this, [this] {
        const auto p = sys::Currency::parse(ceMargem->text());
        if (p && *p > sys::Currency::fromUnits(100))
            ceMargem->setText(QStringLiteral("100,00"));
    });
    lMargem->setBuddy(ceMargem);
    auto* pct = new QLabel(QStringLiteral("%"), area);

    Label7 = new QLabel(QStringLiteral("B&anco"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(50);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EBanco->cursorPosition();
            EBanco->setText(t.toUpper());
            EBanco->setCursorPosition(pos);
        }
    });
    Label7->setBuddy(EBanco);

    RGRelatorio = new QGroupBox(QStringLiteral(" Gerar Declarações ?"), area);
    RGRelatorio->setObjectName(QStringLiteral("RGRelatorio"));
    grupoRelatorio = new QButtonGroup(RGRelatorio);
    auto* lr = new QHBoxLayout(RGRelatorio);
    auto* sim = new QRadioButton(QStringLiteral("S&im"), RGRelatorio);
    auto* nao = new QRadioButton(QStringLiteral("&Não"), RGRelatorio);
    nao->setChecked(true);
    grupoRelatorio->addButton(sim, 0);
    grupoRelatorio->addButton(nao, 1);
    lr->addWidget(sim);
    lr->addWidget(nao);
    connect(grupoRelatorio, &QButtonGroup::idClicked, this, [this](int) { RGRelatorioClick(); });

    Label5 = new QLabel(QStringLiteral("Banco da Consi&gnação"), area);
    CBB_Banco = new QComboBox(area);
    CBB_Banco->setObjectName(QStringLiteral("CBB_Banco"));
    CBB_Banco->addItems({QStringLiteral("Banco do Brasil"), QStringLiteral("Banco do Nordeste"),
                         QStringLiteral("Banco do Estado do Pará"), QStringLiteral("Caixa Econômica"),
                         QStringLiteral("Banco do Bradesco"), QStringLiteral("HSBC Brasil S.A"),
                         QStringLiteral("Banco da Amazônia")});
    CBB_Banco->setCurrentIndex(-1);
    Label5->setBuddy(CBB_Banco);

    RgGroup = new QGroupBox(QStringLiteral("Agrupamento"), area);
    RgGroup->setObjectName(QStringLiteral("RgGroup"));
    grupoAgrupamento = new QButtonGroup(RgGroup);
    auto* la = new QGridLayout(RgGroup);
    const char* itens[] = {"Por Ór&gão.", "Por &Fonte.", "Por Se&tor.", "Por &Lotação.", "Por Car&go.", "Nen&hum."};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(itens[i]).remove(u'&'), RgGroup);
        grupoAgrupamento->addButton(b, i);
        la->addWidget(b, i / 3, i % 3);
    }

    CBQuebra = new QCheckBox(QStringLiteral("Inserir &quebra após agrupamentos."), area);
    CBQuebra->setObjectName(QStringLiteral("CBQuebra"));
    CBFiltros = new QCheckBox(QStringLiteral("&Exibir Filtros"), area);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    CBEscNome = new QCheckBox(QStringLiteral("Ocultar nomes"), area);
    CBEscNome->setObjectName(QStringLiteral("CBEscNome"));
    CBEscNome->hide();
    CBCsv = new QCheckBox(QStringLiteral("Gerar em arquivo &CSV"), area);
    CBCsv->setObjectName(QStringLiteral("CBCsv"));
    CBMargemWord = new QCheckBox(QStringLiteral("Gerar mala &direta do Word"), area);
    CBMargemWord->setObjectName(QStringLiteral("CBMargemWord"));
    connect(CBMargemWord, &QCheckBox::toggled, this, [this] { CBMargemWordClick(); });
    LProg = new QLabel(QStringLiteral("Progresso:"), area);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(area);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setRange(0, 1);
    Gprog->setValue(0);

    g->addWidget(lMargem, 0, 0);
    g->addWidget(ceMargem, 0, 1);
    g->addWidget(pct, 0, 2);
    g->addWidget(Label7, 0, 3);
    g->addWidget(EBanco, 0, 4);
    g->addWidget(RGRelatorio, 1, 0, 1, 5);
    g->addWidget(Label5, 2, 0);
    g->addWidget(CBB_Banco, 2, 1, 1, 4);
    g->addWidget(LProg, 3, 0);
    g->addWidget(Gprog, 3, 1, 1, 5);
    g->addWidget(RgGroup, 0, 5, 3, 1);
    g->addWidget(CBQuebra, 0, 6);
    g->addWidget(CBFiltros, 1, 6);
    g->addWidget(CBCsv, 2, 6);
    g->addWidget(CBMargemWord, 3, 6);
    g->addWidget(CBEscNome, 4, 6);
    g->setColumnStretch(7, 1);
    RGRelatorioClick();
    CBMargemWordClick();
}

void TFrmFIltroRptMargemConsig::RGRelatorioClick()
{
    const bool sim = declaracoes();
    Label5->setVisible(sim);
    CBB_Banco->setVisible(sim);
}

void TFrmFIltroRptMargemConsig::CBMargemWordClick()
{
    Gprog->setVisible(CBMargemWord->isChecked());
    LProg->setVisible(CBMargemWord->isChecked());
}

bool TFrmFIltroRptMargemConsig::declaracoes() const { return grupoRelatorio->checkedId() == 0; }

std::optional<sys::Currency> TFrmFIltroRptMargemConsig::percentual() const
{
    const auto p = sys::Currency::parse(ceMargem->text().trimmed());
    if (!p || *p < sys::Currency() || *p > sys::Currency::fromUnits(100))
        return std::nullopt;
    return p;
}

SelecaoMargemConsig TFrmFIltroRptMargemConsig::selecao() const
{
    SelecaoMargemConsig s;
    s.filtro = escolhas();
    s.banco = EBanco->text().trimmed();
    s.percentual = percentual().value_or(sys::Currency());
    const int a = grupoAgrupamento->checkedId();
    s.agrupamento = a < 0 ? AgrupamentoMargem::Nenhum : AgrupamentoMargem(a);
    return s;
}

reports::ParametrosRptMargemConsig TFrmFIltroRptMargemConsig::parametros() const
{
    reports::ParametrosRptMargemConsig p;
    const SelecaoMargemConsig s = selecao();
    p.tipoFolha = CBBTIPOFOLHA->currentText();
    p.mes = s.filtro.mes;
    p.ano = s.filtro.ano;
    p.percentual = s.percentual;
    p.agrupamento = s.agrupamento;
    p.quebra = CBQuebra->isChecked();
    p.exibirFiltros = CBFiltros->isChecked();
    p.orgao = Lorgao->text();
    p.fonte = LFonte->text();
    p.depto = LDepto->text();
    p.setor = LSetor->text();
    p.lotacao = LLotacao->text();
    p.cargo = LCargo->text();
    return p;
}

QString TFrmFIltroRptMargemConsig::arquivoMalaDireta() { return sys::rootPath(QStringLiteral("doc/margens.csv")); }

void TFrmFIltroRptMargemConsig::lerMargem()
{
    try {
        sys::IniFile ini(arquivoCaixasLembradas());
        if (!ini.load())
            return;
        if (const auto v = ini.value(nomeTela(), margemconsig_impl::kChaveMargem)) {
            const auto p = sys::Currency::parse(*v);
            if (p && *p >= sys::Currency() && *p <= sys::Currency::fromUnits(100))
                ceMargem->setText(report::formatNumber(*p, QStringLiteral("0.00")));
        }
    } catch (const std::exception&) {
        // An unreadable settings file keeps the initial percentage; the boxes report it.
    }
}

void TFrmFIltroRptMargemConsig::salvarMargem()
{
    const auto p = percentual();
    if (!p)
        return;
    try {
        sys::IniFile ini(arquivoCaixasLembradas());
        ini.load();
        ini.setValue(nomeTela(), margemconsig_impl::kChaveMargem, p->toString(2));
        QDir().mkpath(QFileInfo(ini.path()).absolutePath());
        ini.save();
    } catch (const std::exception& e) {
        aviso(QStringLiteral("Não foi possível guardar a margem consignável: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TFrmFIltroRptMargemConsig::done(int r)
{
    salvarMargem();
    ui::TFrmFiltroBase::done(r);
}

void TFrmFIltroRptMargemConsig::BTNOKClick()
{
    using namespace margemconsig_impl;
    ui::TFrmFiltroBase::BTNOKClick();
    if (!percentual())
        recusar(kMargemInvalida);
    salvarMargem();
    SelecaoMargemConsig s;
    try {
        s = selecao();
        (void)condicaoMargemConsig(s);
    } catch (const data::FiltroBaseErro& e) {
        recusar(e.message());
    }
    FuncaoGeral::DbCtx c = db();
    if (declaracoes()) {
        std::optional<report::Document> d
            = reports::TFrmRptMargemFuncionario::documento(c, s, CBB_Banco->currentText().toUpper());
        if (!d) {
            mensagem(kVazio);
            return;
        }
        mostrarDocumento(*d);
        return;
    }
    Label5->hide();
    CBB_Banco->hide();
    auto leitor = std::make_shared<LeitorMargemConsig>(c.tx, s);
    if (leitor->vazio()) {
        mensagem(kVazio);
        return;
    }
    if (!CBCsv->isChecked() && !CBMargemWord->isChecked()) {
        mostrarDocumento(reports::TRptMargemConsig::documento(c, std::move(leitor), parametros()));
        return;
    }
    if (CBMargemWord->isChecked()) {
        malaDireta(std::move(leitor));
        return;
    }
    // Each run of the CSV dialog reads the lines afresh; the first takes the ones already read.
    auto primeiro = std::make_shared<std::shared_ptr<LeitorMargemConsig>>(std::move(leitor));
    db::Transaction* tx = &c.tx;
    exportarCsv([primeiro, tx, s]() {
        std::shared_ptr<LeitorMargemConsig> l = std::move(*primeiro);
        if (!l)
            l = std::make_shared<LeitorMargemConsig>(*tx, s);
        return linhasCsvMargemConsig(std::move(l));
    });
}

void TFrmFIltroRptMargemConsig::malaDireta(std::shared_ptr<LeitorMargemConsig> leitor)
{
    const QString arquivo = arquivoMalaDireta();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    UMalaDireta::LinhasCSV linhas = linhasCsvMargemConsig(leitor);
    try {
        UMalaDireta::GeraCSV(arquivo, opcoesMalaDiretaMargem(), linhas, sink(), [this, &leitor](int feitas, int maximo) {
            const qint64 total = std::max<qint64>({leitor->total(), qint64(maximo), qint64(feitas), 1});
            Gprog->setRange(0, int(total));
            Gprog->setValue(feitas);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const UMalaDireta::ErroCSV&) {
        return; // the writer has told the operator and removed the file
    }
    ui::TWord word(&sink(), this);
    if (escolherModelo)
        word.escolherModelo = escolherModelo;
    if (abrirDocumento)
        word.abrirDocumento = abrirDocumento;
    word.escolherEMesclar(arquivo);
}

} // namespace loans::forms
