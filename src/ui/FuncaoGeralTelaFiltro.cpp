#include "ui/FuncaoGeralTelaFiltro.h"

#include "data/MessageSink.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace ui {

namespace {
namespace filtro_impl {

constexpr int kLabelLeft = 10;
constexpr int kEditLeft = 120;
constexpr int kEditWidth = 198;
constexpr int kEntreWidth = 85;
constexpr int kEditHeight = 19;

// Typed letters become capitals, keeping the cursor where it was.
void forceUpperCase(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = e->cursorPosition();
            e->setText(upper);
            e->setCursorPosition(pos);
        }
    });
}

} // namespace filtro_impl
} // namespace

TFrmAdicionarFiltro::TFrmAdicionarFiltro(const QString& campo, const QString& caption, int left, int top,
                                         int& sequencia, data::MessageSink& mensagens, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_campo(campo)
    , m_sequencia(&sequencia)
    , m_mensagens(mensagens)
{
    using namespace filtro_impl;
    setObjectName(QStringLiteral("FrmAdicionarFiltro"));
    setWindowTitle(caption);
    setFixedSize(330, 310);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(171, 190, 254));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    f.setFamilies({FamiliaFonteTela(QStringLiteral("MS Sans Serif"))});
    setFont(f);

    RBE = new QRadioButton(QStringLiteral("E"), this);
    RBE->setObjectName(QStringLiteral("RBE"));
    RBE->setGeometry(kLabelLeft, 10, 45, 19);
    RBE->setChecked(true);
    RBOU = new QRadioButton(QStringLiteral("OU"), this);
    RBOU->setObjectName(QStringLiteral("RBOU"));
    RBOU->setGeometry(60, 10, 50, 19);
    CBOrdenar = new QCheckBox(QStringLiteral("Ordenar"), this);
    CBOrdenar->setObjectName(QStringLiteral("CBOrdenar"));
    CBOrdenar->setGeometry(kEditLeft, 10, 90, 19);
    CBNulo = new QCheckBox(QStringLiteral("Nulo"), this);
    CBNulo->setObjectName(QStringLiteral("CBNulo"));
    CBNulo->setGeometry(kEditLeft + 100, 10, 90, 19);

    EIniciado = addEdit(QStringLiteral("Iniciado com"), 44, QStringLiteral("EIniciado"));
    ETerminado = addEdit(QStringLiteral("Terminado com"), 72, QStringLiteral("ETerminado"));
    EContendo = addEdit(QStringLiteral("Contendo"), 100, QStringLiteral("EContendo"));
    EEntreInicio = addEdit(QStringLiteral("Entre"), 128, QStringLiteral("EEntreInicio"));
    EEntreInicio->resize(kEntreWidth, kEditHeight);
    auto* e = new QLabel(QStringLiteral("E"), this);
    e->setGeometry(kEditLeft + kEntreWidth, 128, kEditWidth - 2 * kEntreWidth, kEditHeight);
    e->setAlignment(Qt::AlignCenter);
    EEntreFim = new QLineEdit(this);
    EEntreFim->setObjectName(QStringLiteral("EEntreFim"));
    EEntreFim->setGeometry(kEditLeft + kEditWidth - kEntreWidth, 128, kEntreWidth, kEditHeight);
    forceUpperCase(EEntreFim);
    EMenor = addEdit(QStringLiteral("Menor que"), 156, QStringLiteral("EMenor"));
    EMaior = addEdit(QStringLiteral("Maior que"), 184, QStringLiteral("EMaior"));
    EIgual = addEdit(QStringLiteral("Igual a"), 212, QStringLiteral("EIgual"));

    BTNOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNOK->setGeometry(kEditLeft + kEditWidth - 2 * 95 - 8, 262, 95, 27);
    BTNOK->setDefault(true);
    BTNCancelar =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setGeometry(kEditLeft + kEditWidth - 95, 262, 95, 27);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmAdicionarFiltro::BTNOKClick);
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The tab order the operator knows: joint, boxes, the edits top-down, buttons.
    QWidget* order[] = {RBE, RBOU, CBOrdenar, CBNulo, EIniciado, ETerminado, EContendo, EEntreInicio, EEntreFim,
                        EMenor, EMaior, EIgual, BTNOK, BTNCancelar};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    move(left, top);
}

QLineEdit* TFrmAdicionarFiltro::addEdit(const QString& label, int top, const QString& name)
{
    using namespace filtro_impl;
    auto* l = new QLabel(label, this);
    l->setGeometry(kLabelLeft, top, kEditLeft - kLabelLeft - 4, kEditHeight);
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setGeometry(kEditLeft, top, kEditWidth, kEditHeight);
    l->setBuddy(e);
    forceUpperCase(e);
    return e;
}

void TFrmAdicionarFiltro::BTNOKClick()
{
    FuncaoGeral::EntradaFiltro e;
    e.ou = RBOU->isChecked();
    e.ordenar = CBOrdenar->isChecked();
    e.nulo = CBNulo->isChecked();
    e.iniciadoCom = EIniciado->text();
    e.terminadoCom = ETerminado->text();
    e.contendo = EContendo->text();
    e.entreInicio = EEntreInicio->text();
    e.entreFim = EEntreFim->text();
    e.menorQue = EMenor->text();
    e.maiorQue = EMaior->text();
    e.igualA = EIgual->text();

    FuncaoGeral::ResultadoFiltro r = FuncaoGeral::AdicionarFiltro(m_campo, e, *m_sequencia);
    if (!r.erro.isEmpty()) {
        // A broken rule: the message, and the dialog gives nothing back.
        m_mensagens.show(data::kAppTitle, r.erro);
        m_resultado = {};
        reject();
        return;
    }
    m_resultado = std::move(r);
    accept();
}

FuncaoGeral::ResultadoFiltro AdicionarFiltro(const QString& campo, const QString& caption, int left, int top,
                                             int& sequencia, data::MessageSink* mensagens, QWidget* parent)
{
    MessageBoxSink caixas(parent);
    TFrmAdicionarFiltro dlg(campo, caption, left, top, sequencia, mensagens ? *mensagens : caixas, parent);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.resultado();
}

} // namespace ui
