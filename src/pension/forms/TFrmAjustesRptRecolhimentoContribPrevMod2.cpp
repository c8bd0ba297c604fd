/*
 * Shows the rows of modelo2 in a grid and lets the user correct amounts and dates one row at a
 * time before leaving with OK. F2 opens the current row, Enter checks and stores it, Esc brings
 * the stored values back. m_editando holds the row in edit, or -1 for none. preencherLinha redraws
 * a row from m_linhas and takes its editability from m_editando, so that index must change before
 * the call. Typed text stays in the cells until salvar has parsed the whole row.
 */
#include "pension/forms/TFrmAjustesRptRecolhimentoContribPrevMod2.h"

#include "platform/report/Format.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pension::forms {

namespace {
namespace ajustes_impl {

// The order is shared with the texts in preencherLinha and the pointers in salvar. cValor to
// cRecolhida must stay adjacent, and cColunas, being last, is the column count.
enum Coluna { cFonte, cValor, cRetida, cContabilizada, cBeneficios, cRecolhida, cVencimento, cRepasse, cColunas };

// An empty amount gives empty text, which lerMoeda reads back as empty, so saving a heading row
// does not turn its blanks into zeros.
QString textoMoeda(const std::optional<sys::Currency>& v)
{
    return v ? report::formatNumber(*v, QStringLiteral("###,##0.00")) : QString();
}

QString textoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// An amount typed with or without thousands points; empty: no amount.
bool lerMoeda(const QString& texto, std::optional<sys::Currency>& v)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) {
        v.reset();
        return true;
    }
    // Points go first, while they can still be told from the decimal mark: "1.234,56" becomes
    // "1234,56" and then "1234.56".
    t.remove(u'.');
    t.replace(u',', u'.');
    const auto c = sys::Currency::parse(t);
    // On failure v keeps its former value.
    if (!c)
        return false;
    v = *c;
    return true;
}

bool lerData(const QString& texto, QDate& d)
{
    QString t = texto.trimmed();
    // An unfilled date mask counts as no date. The last test strips the slashes from t itself,
    // which is why the parse below starts again from texto.
    if (t.isEmpty() || t == u"/  /" || t.remove(u'/').trimmed().isEmpty()) {
        d = QDate();
        return true;
    }
    // A day that does not exist, such as 31/02/2024, gives an invalid date and so false.
    d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid();
}

} // namespace ajustes_impl
} // namespace

using namespace ajustes_impl;

TFrmAjustesRptRecolhimentoContribPrevMod2::TFrmAjustesRptRecolhimentoContribPrevMod2(
    std::vector<recolhimento::LinhaModelo2>& linhas, QWidget* parent)
    : QDialog(parent), m_linhas(linhas)
{
    setObjectName(QStringLiteral("FrmAjustesRptRecolhimentoContribPrevMod2"));
    setWindowTitle(QStringLiteral("Relatório de Recolhimento de Contribuições Previdenciárias - Modelo 2"));
    // No close button: OK is the way out.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(int(linhas.size()), cColunas, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Fonte"), QStringLiteral("Valor"), QStringLiteral("Retida/Devida"),
                                        QStringLiteral("Contabilizada"), QStringLiteral("Benef. Pagos"),
                                        QStringLiteral("Recolhida"), QStringLiteral("Dt Venc."),
                                        QStringLiteral("Dt Repasse")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(cFonte, QHeaderView::Stretch);
    // The filter sees the grid's keys before the table does, which lets F2, Enter and Esc drive
    // the row edit.
    DBGrid1->installEventFilter(this);
    for (int i = 0; i < int(linhas.size()); ++i)
        preencherLinha(i);
    LEstado = new QLabel(this);
    LEstado->setObjectName(QStringLiteral("LEstado"));
    auto* legenda = new QLabel(QStringLiteral("<< F2 >> Para EDITAR o conteúdo do Grid\n"
                                              "<< Enter >> Para SALVAR o conteúdo do Grid\n"
                                              "<< Esc >> Para CANCELAR a edição do conteúdo do Grid"),
                               this);
    bsSkinButton1 = new QPushButton(QStringLiteral("OK"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    // Buttons in a dialog are auto-default, so Enter could press OK; here it has to save the row.
    bsSkinButton1->setAutoDefault(false);
    l->addWidget(DBGrid1, 1);
    l->addWidget(LEstado);
    l->addWidget(legenda);
    l->addWidget(bsSkinButton1, 0, Qt::AlignRight);
    avisar = [this](const QString& t) { QMessageBox::warning(this, QStringLiteral("Atenção"), t); };
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] {
        // A row being edited is kept as typed when it is valid.
        if (editando() && !salvar())
            return;
        accept();
    });
    resize(980, 560);
    // Needs LEstado and DBGrid1, so it comes after both are created.
    estado(false);
}

void TFrmAjustesRptRecolhimentoContribPrevMod2::preencherLinha(int i)
{
    const auto& x = m_linhas[std::size_t(i)];
    const QString textos[] = {x.fonte,
                              textoMoeda(x.valor),
                              textoMoeda(x.retidaDevida),
                              textoMoeda(x.contabilizada),
                              textoMoeda(x.beneficiosPagos),
                              textoMoeda(x.recolhida),
                              textoData(x.dataVencimento),
                              textoData(x.dataRepasse)};
    for (int c = 0; c < cColunas; ++c) {
        auto* item = new QTableWidgetItem(textos[c]);
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Limits typing to the row in edit, since the edit triggers set by estado apply to the
        // whole table.
        if (c != cFonte && m_editando == i)
            f |= Qt::ItemIsEditable;
        item->setFlags(f);
        if (c != cFonte)
            item->setTextAlignment(c >= cVencimento ? Qt::AlignCenter : int(Qt::AlignRight | Qt::AlignVCenter));
        // The table takes ownership and deletes the item it replaces, so item pointers must not be
        // kept across a redraw.
        DBGrid1->setItem(i, c, item);
    }
}

void TFrmAjustesRptRecolhimentoContribPrevMod2::estado(bool editando)
{
    LEstado->setText(editando ? QStringLiteral("Editando") : QStringLiteral("Consultando"));
    DBGrid1->setEditTriggers(editando ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TFrmAjustesRptRecolhimentoContribPrevMod2::editar()
{
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when no cell is current. A second F2 during an edit does nothing, so the
    // typed text is not redrawn away.
    if (linha < 0 || editando())
        return;
    m_editando = linha;
    preencherLinha(linha);
    estado(true);
    // The Fonte column is not editable, so the cursor moves to the first amount.
    if (DBGrid1->currentColumn() <= cFonte)
        DBGrid1->setCurrentCell(linha, cValor);
}

// Returns true when nothing is left pending, including when no row was in edit, and false after a
// warning, with the row still open for correction.
bool TFrmAjustesRptRecolhimentoContribPrevMod2::salvar()
{
    if (!editando())
        return true;
    // The row comes from m_editando, not from the cursor, which may have moved to another row
    // since F2.
    const int i = m_editando;
    // The cell being typed into is committed first.
    if (QWidget* editor = DBGrid1->focusWidget(); editor && editor != DBGrid1)
        DBGrid1->setFocus();
    auto texto = [&](int c) { return DBGrid1->item(i, c) ? DBGrid1->item(i, c)->text() : QString(); };
    // Parsing goes into a copy, so one bad cell leaves the stored row untouched. The copy also
    // carries over the index, body and regime, which the grid does not show.
    recolhimento::LinhaModelo2 novo = m_linhas[std::size_t(i)];
    std::optional<sys::Currency>* valores[] = {&novo.valor, &novo.retidaDevida, &novo.contabilizada,
                                               &novo.beneficiosPagos, &novo.recolhida};
    // c - cValor turns a column into a pointer index: cBeneficios is 4, so it takes entry 3,
    // beneficiosPagos.
    for (int c = cValor; c <= cRecolhida; ++c)
        if (!lerMoeda(texto(c), *valores[c - cValor])) {
            avisar(QStringLiteral("Valor inválido: \"%1\".").arg(texto(c)));
            return false;
        }
    if (!lerData(texto(cVencimento), novo.dataVencimento) || !lerData(texto(cRepasse), novo.dataRepasse)) {
        avisar(QStringLiteral("Data inválida. Informe a data como dd/mm/aaaa."));
        return false;
    }
    m_linhas[std::size_t(i)] = novo;
    // Cleared before the redraw, so that the row comes back read-only and in the standard format.
    m_editando = -1;
    preencherLinha(i);
    estado(false);
    return true;
}

void TFrmAjustesRptRecolhimentoContribPrevMod2::cancelar()
{
    if (!editando())
        return;
    // The index is kept aside because m_editando must be -1 before the redraw, which replaces the
    // typed text with the stored values.
    const int i = m_editando;
    m_editando = -1;
    preencherLinha(i);
    estado(false);
}

// Returning true swallows the key, so the table does not act on it as well, even when there was no
// edit to save or cancel.
bool TFrmAjustesRptRecolhimentoContribPrevMod2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_F2:
            editar();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            salvar();
            return true;
        case Qt::Key_Escape:
            cancelar();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog calls this for Esc and for a close request. Leaving out the base method keeps the window
// open.
void TFrmAjustesRptRecolhimentoContribPrevMod2::reject()
{
    // Esc cancels an edit; the window closes only through OK.
    cancelar();
}

} // namespace pension::forms
