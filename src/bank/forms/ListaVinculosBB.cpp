/*
 * Keeps a hand-made list of registrations and names, and builds the file, progress and button rows
 * placed under it. A typed registration is resolved through the nomeDe callback, once to show the
 * name and again when it is added, so the list depends on no database itself. The tree widget is
 * the only store: adding, removing and reading back all work on its rows. The owner supplies
 * pesquisar and avisar after construction, and both may stay empty.
 */
#include "bank/forms/ListaVinculosBB.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bank::forms {

ListaVinculosBB::ListaVinculosBB(std::function<QString(const QString&)> nomeDe, QWidget* parent)
    : QWidget(parent), m_nomeDe(std::move(nomeDe))
{
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    EMatric = new QLineEdit(this);
    EMatric->setObjectName(QStringLiteral("EMatric"));
    EMatric->setMaxLength(7);
    LNome = new QLabel(this);
    LNome->setObjectName(QStringLiteral("LNome"));
    TBXButton1 = new QPushButton(QStringLiteral("A&dicionar"), this);
    TBXButton1->setObjectName(QStringLiteral("TBXButton1"));
    TBXButton2 = new QPushButton(QStringLiteral("E&xcluir"), this);
    TBXButton2->setObjectName(QStringLiteral("TBXButton2"));
    LVFunc = new QTreeWidget(this);
    LVFunc->setObjectName(QStringLiteral("LVFunc"));
    LVFunc->setHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("Nome")});
    LVFunc->setRootIsDecorated(false);
    // Several rows can be selected at once, and excluirSelecionados removes them all together.
    LVFunc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVFunc->header()->resizeSection(0, 90);
    auto* rotulo = new QLabel(QStringLiteral("F&uncionário (F2 - para Pesquisar)"), this);
    rotulo->setBuddy(EMatric);
    g->addWidget(rotulo, 0, 0, 1, 4);
    g->addWidget(EMatric, 1, 0);
    g->addWidget(LNome, 1, 1);
    g->addWidget(TBXButton1, 1, 2);
    g->addWidget(TBXButton2, 1, 3);
    g->addWidget(LVFunc, 2, 0, 1, 4);
    g->setColumnStretch(1, 1);
    // Lets eventFilter see the keys of the registration field before the field itself does.
    EMatric->installEventFilter(this);
    connect(EMatric, &QLineEdit::textChanged, this, [this] { mostrarNome(); });
    connect(TBXButton1, &QPushButton::clicked, this, [this] { CriarLista(); });
    connect(TBXButton2, &QPushButton::clicked, this, [this] { excluirSelecionados(); });
}

// Runs on every change of the text, whether typed or set by the program, so nomeDe is also called
// with half-typed registrations.
void ListaVinculosBB::mostrarNome()
{
    const QString m = EMatric->text().trimmed();
    if (!m.isEmpty() && m_nomeDe)
        LNome->setText(m_nomeDe(m));
}

bool ListaVinculosBB::CriarLista()
{
    const QString m = EMatric->text().trimmed();
    // An empty field, an absent callback and an unknown registration all give an empty name, so
    // the one test below refuses all three.
    const QString nome = m.isEmpty() || !m_nomeDe ? QString() : m_nomeDe(m);
    if (nome.isEmpty()) {
        if (avisar)
            avisar(m.isEmpty() ? QStringLiteral("Informe a matrícula do funcionário.")
                               : QStringLiteral("A matrícula %1 não corresponde a nenhum vínculo.").arg(m));
        return false;
    }
    acrescentar({{m, nome}});
    return true;
}

void ListaVinculosBB::excluirSelecionados()
{
    // selectedItems returns a separate list, so deleting is possible while walking it; each item
    // takes itself out of the tree when it is destroyed.
    qDeleteAll(LVFunc->selectedItems());
}

// Checks nothing: repeated registrations and empty names are added as they come. The test for a
// known bond is made in CriarLista, so other callers must pass pairs they have already resolved.
void ListaVinculosBB::acrescentar(const std::vector<std::pair<QString, QString>>& entradas)
{
    for (const auto& [m, n] : entradas)
        LVFunc->addTopLevelItem(new QTreeWidgetItem(QStringList{m, n}));
}

// Builds a fresh copy from the two columns, so the caller's vector does not follow later changes
// to the list.
std::vector<std::pair<QString, QString>> ListaVinculosBB::entradas() const
{
    std::vector<std::pair<QString, QString>> r;
    for (int i = 0; i < LVFunc->topLevelItemCount(); ++i)
        r.emplace_back(LVFunc->topLevelItem(i)->text(0), LVFunc->topLevelItem(i)->text(1));
    return r;
}

bool ListaVinculosBB::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since only a key event may be read as QKeyEvent.
    if (watched == EMatric && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (pesquisar)
            pesquisar();
        // F2 is consumed even when no search is set; other keys go on to the field.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The widgets belong to their Qt parents, so the returned struct only carries pointers and must
// not outlive the form. No button is connected here; the calling form does that.
RodapeArquivoBB montarRodapeArquivo(QWidget* form, QVBoxLayout* v, const QString& rotuloArquivo)
{
    RodapeArquivoBB r;
    auto* arq = new QWidget(form);
    auto* ga = new QGridLayout(arq);
    ga->setContentsMargins(0, 0, 0, 0);
    r.Edit1 = new QLineEdit(arq);
    r.Edit1->setObjectName(QStringLiteral("Edit1"));
    r.BitBtn1 = new QPushButton(QStringLiteral("Pro&curar ..."), arq);
    r.BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    r.Lprog = new QLabel(QStringLiteral("Progresso"), arq);
    r.Lprog->setObjectName(QStringLiteral("Lprog"));
    r.GProg = new QProgressBar(arq);
    r.GProg->setObjectName(QStringLiteral("GProg"));
    r.GProg->setRange(0, 1);
    r.GProg->setValue(0);
    auto* rotulo = new QLabel(rotuloArquivo, arq);
    rotulo->setBuddy(r.Edit1);
    ga->addWidget(rotulo, 0, 0);
    ga->addWidget(r.Edit1, 0, 1);
    ga->addWidget(r.BitBtn1, 0, 2);
    ga->addWidget(r.Lprog, 1, 0);
    // The gauge spans two columns, under both the file field and the browse button.
    ga->addWidget(r.GProg, 1, 1, 1, 2);
    ga->setColumnStretch(1, 1);
    v->addWidget(arq);

    auto* botoes = new QHBoxLayout;
    // The stretch comes first and so pushes both buttons to the right edge.
    botoes->addStretch();
    r.BTNOK = new QPushButton(QStringLiteral("&OK"), form);
    r.BTNOK->setObjectName(QStringLiteral("BTNOK"));
    r.BTNCancelar = new QPushButton(QStringLiteral("C&ancelar"), form);
    r.BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    botoes->addWidget(r.BTNOK);
    botoes->addWidget(r.BTNCancelar);
    // The button row was created without a parent; v takes ownership of it here.
    v->addLayout(botoes);
    return r;
}

} // namespace bank::forms
