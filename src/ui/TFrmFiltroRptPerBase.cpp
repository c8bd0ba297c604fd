/*
 * Lets the user choose and order the fields of a report and attach filter conditions to them.
 * Fields travel as plain text items between LBOrigem and LbDestino, and the identifier at the
 * start of each text is what BtnExecClick and RetornaNomeCampo read back. A right press on the
 * chosen list reaches eventFilter, which calls LbDestinoMouseDown; that resolves the field through
 * stlArquivo, runs abrirFiltro and stores the result in m_condicoes, with a readable copy in the
 * memos. stlArquivo must therefore be filled before a right click can do anything.
 */
#include "ui/TFrmFiltroRptPerBase.h"

#include "ui/FuncaoGeralTelaFiltro.h"
#include "ui/TeclaEnter.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace rpt_per_base {

// Returns the same pointer with its own type, so a widget can be created, named and assigned to
// its member in one expression. It takes no ownership: the widget still needs a parent or a layout
// to free it.
template <class W>
W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

} // namespace rpt_per_base
using namespace rpt_per_base;

// Many widgets here are created without a parent; addTab and the layouts give them one, and from
// then on Qt frees them with the dialog. Only the four transfer buttons are connected here.
TFrmFiltroRptPerBase::TFrmFiltroRptPerBase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptPerBase"));
    resize(691, 500);
    auto* raiz = new QVBoxLayout(this);
    PCRptPer = nomeado(new QTabWidget(this), "PCRptPer");
    raiz->addWidget(PCRptPer);
    TabSheet1 = nomeado(new QWidget, "TabSheet1");
    TabSheet2 = nomeado(new QWidget, "TabSheet2");
    PCRptPer->addTab(TabSheet1, QStringLiteral("Configurações"));
    PCRptPer->addTab(TabSheet2, QStringLiteral("Filtros"));

    auto* config = new QVBoxLayout(TabSheet1);
    auto* topo = new QHBoxLayout;
    config->addLayout(topo);
    auto* orientacao = nomeado(new QGroupBox(QStringLiteral("Orientação relatório")), "GBOrientacao");
    auto* lo = new QHBoxLayout(orientacao);
    RBRetrato = nomeado(new QRadioButton(QStringLiteral("Retrato")), "RBRetrato");
    RbPaisagem = nomeado(new QRadioButton(QStringLiteral("Paisagem")), "RbPaisagem");
    RBRetrato->setChecked(true);
    lo->addWidget(RBRetrato);
    lo->addWidget(RbPaisagem);
    topo->addWidget(orientacao);
    auto* separador = nomeado(new QGroupBox(QStringLiteral("Separador de Registros")), "GBSeparador");
    auto* ls = new QHBoxLayout(separador);
    RBSrSIM = nomeado(new QRadioButton(QStringLiteral("Sim")), "RBSrSIM");
    RBSrNAO = nomeado(new QRadioButton(QStringLiteral("Não")), "RBSrNAO");
    RBSrSIM->setChecked(true);
    ls->addWidget(RBSrSIM);
    ls->addWidget(RBSrNAO);
    topo->addWidget(separador);
    auto* exibir = nomeado(new QGroupBox(QStringLiteral("Exibir")), "PnExibir");
    PnExibir = exibir;
    auto* le = new QGridLayout(exibir);
    cbExibirFiltros = nomeado(new QCheckBox(QStringLiteral("Filtros")), "cbExibirFiltros");
    cbExibirFiltros->setChecked(true);
    le->addWidget(cbExibirFiltros, 0, 0);
    le->addWidget(new QLabel(QStringLiteral("Título para o relatório")), 1, 0);
    EdtTituloRel = nomeado(new QLineEdit, "EdtTituloRel");
    le->addWidget(EdtTituloRel, 2, 0, 1, 2);
    topo->addWidget(exibir, 1);

    GBCampos = nomeado(new QGroupBox(QStringLiteral("Selecione os campos que irão aparecer no relatório")), "GBCampos");
    config->addWidget(GBCampos, 1);
    auto* lc = new QGridLayout(GBCampos);
    LBOrigem = nomeado(new QListWidget, "LBOrigem");
    LBOrigem->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LbDestino = nomeado(new QListWidget, "LbDestino");
    LbDestino->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Mouse events of an item view are delivered to its viewport, so a filter on LbDestino itself
    // would not see the right press.
    LbDestino->viewport()->installEventFilter(this);
    auto* botoes = new QVBoxLayout;
    bsSkinButton1 = nomeado(new QPushButton(QStringLiteral(">")), "bsSkinButton1");
    bsSkinButton2 = nomeado(new QPushButton(QStringLiteral("<")), "bsSkinButton2");
    bsSkinButton3 = nomeado(new QPushButton(QStringLiteral(">>")), "bsSkinButton3");
    bsSkinButton4 = nomeado(new QPushButton(QStringLiteral("<<")), "bsSkinButton4");
    botoes->addStretch();
    for (QPushButton* b : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would
        // then click one of them; keyPressEvent uses Enter to move the focus instead.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    // Both lists and the button column span four rows, which lets column 3 stack two labels and
    // two memos beside them.
    lc->addWidget(LBOrigem, 0, 0, 4, 1);
    lc->addLayout(botoes, 0, 1, 4, 1);
    lc->addWidget(LbDestino, 0, 2, 4, 1);
    lc->addWidget(new QLabel(QStringLiteral("Filtragem dos campos selecionados")), 0, 3);
    memFiltro = nomeado(new QPlainTextEdit, "memFiltro");
    memFiltro->setReadOnly(true);
    lc->addWidget(memFiltro, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Ordenação")), 2, 3);
    MemOrd = nomeado(new QPlainTextEdit, "MemOrd");
    MemOrd->setReadOnly(true);
    lc->addWidget(MemOrd, 3, 3);

    auto* rodape = new QHBoxLayout;
    raiz->addLayout(rodape);
    rodape->addStretch();
    BtnOK1 = nomeado(new QPushButton(QStringLiteral("&OK")), "BtnOK1");
    BtnExec = nomeado(new QPushButton(QStringLiteral("&Executar")), "BtnExec");
    BTNCancelar = nomeado(new QPushButton(QStringLiteral("Sai&r")), "BTNCancelar");
    BtnExec->hide();
    BTNCancelar->hide();
    for (QPushButton* b : {BtnOK1, BtnExec, BTNCancelar}) {
        b->setAutoDefault(false);
        rodape->addWidget(b);
    }

    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { TBXButton1Click(); });
    connect(bsSkinButton2, &QPushButton::clicked, this, [this] { TBXButton2Click(); });
    // The numbers cross here: the third button, ">>", runs TBXButton4Click, and the fourth, "<<",
    // runs TBXButton3Click.
    connect(bsSkinButton3, &QPushButton::clicked, this, [this] { TBXButton4Click(); });
    connect(bsSkinButton4, &QPushButton::clicked, this, [this] { TBXButton3Click(); });

    // Called without a test for emptiness in LbDestinoMouseDown, so a replacement must also be
    // callable. The counter goes by reference, letting the dialog advance m_sequencia from one
    // condition to the next.
    abrirFiltro = [this](const QString& campo, const QString& caption, int x, int y, int& sequencia) {
        return ui::AdicionarFiltro(campo, caption, x, y, sequencia, nullptr, this);
    };
}

// The padding gives the identifier a fixed width that idDoItem can cut: "7" and "Nome" make "
// 7-Nome", "12" and "Data" make "12-Data". Identifiers must have at most two characters, since
// rightJustified does not shorten longer ones.
QString TFrmFiltroRptPerBase::itemCampo(const QString& id, const QString& titulo)
{
    return id.rightJustified(2, u' ') + u'-' + titulo;
}

QString TFrmFiltroRptPerBase::idDoItem(const QString& item)
{
    return item.left(2).trimmed();
}

// The selected items are gathered first because taking a row shifts the ones below it. Walking the
// rows from the top makes the fields arrive in their displayed order, at the end of the chosen
// list.
void TFrmFiltroRptPerBase::TBXButton1Click()
{
    QList<QListWidgetItem*> escolhidos;
    for (int i = 0; i < LBOrigem->count(); ++i)
        if (LBOrigem->item(i)->isSelected())
            escolhidos << LBOrigem->item(i);
    for (QListWidgetItem* it : escolhidos) {
        LbDestino->addItem(it->text());
        // takeItem hands ownership to the caller, hence the delete. The row is looked up again
        // each time because earlier removals have changed it.
        delete LBOrigem->takeItem(LBOrigem->row(it));
    }
}

// Copies the texts across before removing the originals, so the pointers in escolhidos stay valid
// through both loops.
void TFrmFiltroRptPerBase::TBXButton2Click()
{
    QList<QListWidgetItem*> escolhidos;
    for (int i = 0; i < LbDestino->count(); ++i)
        if (LbDestino->item(i)->isSelected())
            escolhidos << LbDestino->item(i);
    for (QListWidgetItem* it : escolhidos)
        LBOrigem->addItem(it->text());
    // Sorting stays enabled after the first return of a field, so the available list is ordered by
    // item text from then on, whatever order it was filled in.
    LBOrigem->setSortingEnabled(true);
    LBOrigem->sortItems();
    for (QListWidgetItem* it : escolhidos)
        delete LbDestino->takeItem(LbDestino->row(it));
}

// Taking row 0 until the list is empty keeps the order of the available list and appends it after
// the fields already chosen.
void TFrmFiltroRptPerBase::TBXButton4Click()
{
    while (LBOrigem->count() > 0) {
        QListWidgetItem* it = LBOrigem->takeItem(0);
        LbDestino->addItem(it->text());
        delete it;
    }
}

void TFrmFiltroRptPerBase::TBXButton3Click()
{
    while (LbDestino->count() > 0) {
        QListWidgetItem* it = LbDestino->takeItem(0);
        LBOrigem->addItem(it->text());
        delete it;
    }
    LBOrigem->setSortingEnabled(true);
    LBOrigem->sortItems();
}

// With " 3-Nome" above "12-Data" the result is "3,12"; the order of the chosen list is the order
// of the identifiers.
QString TFrmFiltroRptPerBase::BtnExecClick()
{
    QStringList ids;
    for (int i = 0; i < LbDestino->count(); ++i)
        ids << idDoItem(LbDestino->item(i)->text());
    return ids.join(u',');
}

QString TFrmFiltroRptPerBase::RetornaNomeCampo(const std::vector<data::DefinicaoCampo>& linhas) const
{
    // With extended selection the current item can be unselected, for instance after a Ctrl+click
    // on it, so both states are checked.
    const QListWidgetItem* it = LbDestino->currentItem();
    if (!it || !it->isSelected())
        return {};
    return data::nomeQualificado(linhas, idDoItem(it->text()));
}

void TFrmFiltroRptPerBase::LbDestinoMouseDown(int x, int y)
{
    const QListWidgetItem* it = LbDestino->currentItem();
    if (!it || !it->isSelected())
        return;
    const QString campo = RetornaNomeCampo(stlArquivo);
    if (campo.isEmpty())
        return;
    FuncaoGeral::ResultadoFiltro r = abrirFiltro(campo, QStringLiteral("Selecione o campo ") + campo, x, y, m_sequencia);
    // An empty condition means nothing is kept, not even an ordering asked for in the same dialog.
    if (r.condicao.isEmpty())
        return;
    // The memo shows the condition with its values in place of the parameters.
    QString texto = r.condicao.trimmed();
    // Going from the last parameter to the first matters when a later name begins with an earlier
    // one: replacing ":P1" first would also eat the start of ":P10".
    for (auto p = r.parametros.rbegin(); p != r.parametros.rend(); ++p)
        texto.replace(u':' + p->first, u'\'' + p->second.toString() + u'\'');
    memFiltro->appendPlainText(texto);
    if (r.ordenar) {
        // The first ordered field opens the clause and the following ones continue it, so fields A
        // and B give "Order By A" and then ", B" on the next line.
        if (MemOrd->toPlainText().trimmed().isEmpty())
            MemOrd->appendPlainText(QStringLiteral("Order By ") + campo);
        else
            MemOrd->appendPlainText(QStringLiteral(", ") + campo);
    }
    // Moved last, because the text and the ordering flag above are still read from r.
    m_condicoes.push_back(std::move(r));
}

// Conditions and memos are emptied together so the text shown keeps matching conditions(). The
// counter m_sequencia is not reset and goes on from its last value.
void TFrmFiltroRptPerBase::limparCondicoes()
{
    m_condicoes.clear();
    memFiltro->clear();
    MemOrd->clear();
}

void TFrmFiltroRptPerBase::showEvent(QShowEvent* e)
{
    // A form shown again returns to the settings page, whichever tab was left open.
    PCRptPer->setCurrentIndex(0);
    QDialog::showEvent(e);
}

void TFrmFiltroRptPerBase::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Comes before the base class so that an Enter taken by enterAvanca moves the focus and goes
    // no further.
    if (enterAvanca(e, focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmFiltroRptPerBase::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == LbDestino->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            // The filter dialog is placed by screen coordinates, not by those of the viewport.
            const QPoint g = me->globalPosition().toPoint();
            LbDestinoMouseDown(g.x(), g.y());
            // Consuming the press keeps the list from changing its selection, so the condition
            // applies to the item already selected, not to the one under the pointer.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace ui
