/*
 * Runs the dialog that calculates, shows and prints one rescission. The constructor builds the
 * controls, sets the default hooks and engines, and fills the screen through exibedados;
 * BtnCalcularClick runs the calculation and calls exibedados again. Display, calculation and
 * printing each make their own CalculoRescisao from ambiente() and use the year and month of
 * m_recebimento. Printing asks for the rows again instead of reading the grid. The first load and
 * both button handlers run inside ui::runGuarded, which is given m_errorHandler.
 */
#include "leave/forms/TFrmTermoRescisao.h"

#include "leave/FeriasVencidasPagas.h"
#include "leave/TermoRescisao.h"
#include "leave/forms/TFrmEveFeriasRescisao.h"
#include "leave/reports/TRptTermoRescisao.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "platform/report/PreviewDialog.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/MessageBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace leave::forms {

namespace termo_rescisao_form {

const QString kMascaraGrade = QStringLiteral("###,##0.00");
// The totals as the rescission term prints its amounts ("20.583,34").
const QString kMascaraTotal = QStringLiteral("###,###,##0.00");

// An absent amount gives an empty cell, while a zero that is present is still formatted, so the
// two stay distinguishable in the grid.
QString valor(const std::optional<sys::Currency>& v)
{
    return v ? report::formatNumber(*v, kMascaraGrade) : QString();
}

QString quantidade(sys::Currency q)
{
    return report::formatNumber(q, QString());
}

} // namespace termo_rescisao_form

using namespace termo_rescisao_form;

TFrmTermoRescisao::TFrmTermoRescisao(TDm& dm, std::optional<std::int64_t> codigo, CompetenciaRescisao recebimento,
                                     QString usuario, data::MessageSink* mensagens, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_codigo(codigo), m_recebimento(std::move(recebimento)),
      m_usuario(std::move(usuario)), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("TFrmTermoRescisao"));
    setWindowTitle(QStringLiteral("Termo de Rescisão"));
    // These defaults must be in place before exibedados runs at the end of the constructor. A
    // caller who replaces motores or a hook afterwards affects only later operations, not the
    // first display.
    motores = calculation::motoresDoPrograma();
    // The result of exec() is ignored: the choice is read from the dialog object after it closes,
    // so escolha has to live until escolhido() returns.
    escolherEvento = [this](const QString& nome, const std::vector<EventoRescisao>& eventos) {
        TFrmEveFeriasRescisao escolha(nome, eventos, this);
        escolha.exec();
        return escolha.escolhido();
    };
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
        report::PreviewDialog::preview(r, d, this);
    };

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Funcionário"), this), 0, 0);
    EFunc = new QLineEdit(this);
    EFunc->setObjectName(QStringLiteral("EFunc"));
    EFunc->setReadOnly(true);
    EFunc->setMaximumWidth(110);
    topo->addWidget(EFunc, 1, 0);
    Lfunc = new QLabel(this);
    Lfunc->setObjectName(QStringLiteral("Lfunc"));
    topo->addWidget(Lfunc, 1, 1);
    topo->setColumnStretch(1, 1);
    layout->addLayout(topo);
    // EFunc is read-only, so this reacts to the setText in exibedados. textChanged fires only when
    // the text differs, so showing the same matrícula again after a calculation does not look the
    // name up again.
    connect(EFunc, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Qt does not support exceptions leaving a slot, so a failed lookup has to be caught here.
        ui::runGuarded(
            [&] {
                const QString m = data::matriculaSete(t.trimmed());
                Lfunc->setText(m.isEmpty() ? QString()
                                           : FuncaoGeral::MostrarVincFunc(
                                                 FuncaoGeral::ContextoDe(m_dm, nullptr, FuncaoGeral::SqlEnv{}), m));
            },
            m_errorHandler);
    });

    DBGProv = new QTableWidget(0, 6, this);
    DBGProv->setObjectName(QStringLiteral("DBGProv"));
    DBGProv->setHorizontalHeaderLabels({QStringLiteral("Provento ou despesa"), QStringLiteral("Tipo"),
                                        QStringLiteral("Qtde."), QStringLiteral("Valor"),
                                        QStringLiteral("Total do Provento"), QStringLiteral("Total do Desconto")});
    DBGProv->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignCenter);
    int coluna = 0;
    // Widths go by position: 80 belongs to column 3, "Valor". A column added or moved needs its
    // width changed here too.
    for (int largura : {200, 40, 40, 80, 110, 110})
        DBGProv->setColumnWidth(coluna++, largura);
    DBGProv->verticalHeader()->hide();
    DBGProv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGProv->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGProv, 1);

    auto* totais = new QHBoxLayout;
    // rotulo is a reference to the member pointer, so each call stores the new label in Ltotprov,
    // Ltotdesp or Ltotal itself.
    auto total = [&](const QString& legenda, QLabel*& rotulo, const char* nome) {
        totais->addWidget(new QLabel(legenda, this));
        rotulo = new QLabel(this);
        rotulo->setObjectName(QString::fromLatin1(nome));
        rotulo->setMinimumWidth(90);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totais->addWidget(rotulo);
        totais->addSpacing(12);
    };
    total(QStringLiteral("Proventos:"), Ltotprov, "Ltotprov");
    total(QStringLiteral("Despesas:"), Ltotdesp, "Ltotdesp");
    total(QStringLiteral("Total a Receber:"), Ltotal, "Ltotal");
    totais->addStretch(1);
    layout->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtnCalcular = new QPushButton(QStringLiteral("&Calcular"), this);
    BtnCalcular->setObjectName(QStringLiteral("BtnCalcular"));
    BtnCalcular->setToolTip(QStringLiteral("Execulta Cálculo da Folha do Funcionário"));
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    for (QPushButton* b : {BtnCalcular, BtnImprimir}) {
        // An auto-default button takes Enter as a click when it has the focus; with this off,
        // Enter can reach keyPressEvent and move the focus on.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(BtnCalcular, &QPushButton::clicked, this, [this] { BtnCalcularClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });

    ui::Fontes_Form(*this, QStringLiteral("MS Shell Dlg"));
    resize(720, 460);
    // Comes last because it writes to the controls made above. m_errorHandler still has its
    // initial value here, since setErrorHandler needs a finished object.
    ui::runGuarded([this] { exibedados(); }, m_errorHandler);
}

TFrmTermoRescisao::~TFrmTermoRescisao() = default;

// A sink passed to the constructor wins and is not owned. Otherwise a message box sink is made at
// first use, kept in m_caixas and reused.
data::MessageSink& TFrmTermoRescisao::mensagens()
{
    if (m_mensagens)
        return *m_mensagens;
    if (!m_caixas)
        m_caixas = std::make_unique<ui::MessageBoxSink>(this);
    return *m_caixas;
}

// Built anew for each operation, so engines replaced in motores are picked up by the next one. It
// carries the address of the message sink and must not outlive the form.
AmbienteRescisao TFrmTermoRescisao::ambiente()
{
    AmbienteRescisao a{FuncaoGeral::ContextoDe(m_dm, nullptr, FuncaoGeral::SqlEnv{}), motores, m_usuario, &mensagens()};
    // The engines are given no data modules: this form shows the month itself.
    a.db.dm = nullptr;
    return a;
}

// Enter on the main keys or the keypad moves to the next control and stops there; other keys,
// Escape among them, keep the QDialog behaviour.
void TFrmTermoRescisao::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Reads the rescission record again on each call. Without a code or a record, the form is left
// with an empty matrícula, no rows and zero totals.
void TFrmTermoRescisao::exibedados()
{
    std::optional<RescisaoCalculo> r;
    if (m_codigo)
        r = lerRescisao(m_dm.VADIravid, *m_codigo);
    EFunc->setText(r ? r->matricula : QString());
    // Cleared before the rows are computed, so if exibir throws, no amounts of an earlier display
    // remain on screen.
    DBGProv->setRowCount(0);
    const QString zero = report::formatNumber(sys::Currency(), kMascaraTotal);
    Ltotprov->setText(zero);
    Ltotdesp->setText(zero);
    Ltotal->setText(zero);
    if (!r)
        return;
    // No chooser is handed over for display; only BtnCalcularClick passes escolherEvento.
    CalculoRescisao calculo(ambiente(), {});
    const ExibicaoRescisao ex = calculo.exibir(r->matricula, m_recebimento.ano, m_recebimento.mes);
    DBGProv->setRowCount(int(ex.linhas.size()));
    for (int i = 0; i < int(ex.linhas.size()); ++i) {
        const LinhaRescisao& l = ex.linhas[std::size_t(i)];
        // The order must match the grid's headers. A row with a provento total and no desconto
        // total fills column 4 and leaves column 5 blank.
        const QStringList textos = {l.nome, QString(l.linha.tipoProv), quantidade(l.linha.quantidade),
                                    report::formatNumber(l.linha.baseCalculo, kMascaraGrade), valor(l.linha.vlTotalPro),
                                    valor(l.linha.vlTotalDsp)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos.at(c));
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when setRowCount(0) drops the
            // row.
            DBGProv->setItem(i, c, item);
        }
    }
    Ltotprov->setText(report::formatNumber(ex.totais.proventos, kMascaraTotal));
    Ltotdesp->setText(report::formatNumber(ex.totais.descontos, kMascaraTotal));
    Ltotal->setText(report::formatNumber(ex.totais.liquido, kMascaraTotal));
}

// Reads the record afresh, so changes made since the form opened enter the calculation. With no
// code or no record it ends silently. If calcular throws, exibedados is skipped and the earlier
// rows stay visible.
void TFrmTermoRescisao::BtnCalcularClick()
{
    ui::runGuarded(
        [this] {
            if (!m_codigo)
                return;
            const std::optional<RescisaoCalculo> r = lerRescisao(m_dm.VADIravid, *m_codigo);
            if (!r)
                return;
            CalculoRescisao calculo(ambiente(), escolherEvento);
            calculo.calcular(*r, m_recebimento.ano, m_recebimento.mes);
            exibedados();
        },
        m_errorHandler);
}

void TFrmTermoRescisao::BtnImprimirClick()
{
    ui::runGuarded(
        [this] {
            // Rows computed before the rescission's last change are not its own: nothing is printed.
            if (m_codigo) {
                // An empty text means printing may go on; otherwise the text is the message shown
                // to the user.
                const QString recusa = recusaImpressaoRescisao(m_dm.VADIravid, *m_codigo, kDocumentoTermo);
                if (!recusa.isEmpty()) {
                    mensagens().show(data::kAttentionTitle, recusa, data::MessageSink::Icon::Warning);
                    return;
                }
            }
            std::optional<CabecalhoTermo> cabecalho;
            if (m_codigo)
                cabecalho = lerCabecalhoTermo(m_dm.VADIravid, *m_codigo);
            // Reached both when the form has no code and when no header is found for it, so one
            // message serves the two cases.
            if (!cabecalho) {
                mensagens().show(data::kAttentionTitle, kMsgNenhumaRescisao, data::MessageSink::Icon::Error);
                return;
            }
            CalculoRescisao calculo(ambiente(), {});
            const ExibicaoRescisao ex = calculo.exibir(cabecalho->matricula, m_recebimento.ano, m_recebimento.mes);
            // One object serves each callback call of this print. The callback adds the month and
            // matrícula itself and takes only cprov, quantidade and ref from the row.
            PeriodosFeriasVencidas periodos(m_dm.VADIravid);
            const ItensTermo itens =
                itensTermo(ex.linhas, lerConfiguracaoTermo(m_dm.VADIravid), [&](const calculation::PayRow& l) {
                    return periodos.linha(m_recebimento.ano, m_recebimento.mes, cabecalho->matricula, l.cprov,
                                          l.quantidade, l.ref);
                });
            // Definition and rows are made from the same itens, so the layout and its data
            // describe the same term.
            mostrarRelatorio(reports::TRptTermoRescisao::definicao(*cabecalho, itens),
                             reports::TRptTermoRescisao::linhas(itens));
        },
        m_errorHandler);
}

} // namespace leave::forms
