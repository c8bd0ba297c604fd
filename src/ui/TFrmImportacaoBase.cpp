/*
 * Lays out a file name, a progress bar and two buttons, and fills the name from a file dialog; the
 * import itself is left to an override of BtnOKClick.
 */
#include "ui/TFrmImportacaoBase.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace ui {

TFrmImportacaoBase::TFrmImportacaoBase(QWidget* parent)
    : QDialog(parent)
{
    EArquivo = new QLineEdit(this);
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    BitBtn1 = new QPushButton(QStringLiteral("Procurar ..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    // A range of 0 to 1 shows an empty bar; with 0 to 0 Qt would show a busy indicator.
    Gprog->setRange(0, 1);
    Gprog->setValue(0);
    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Arquivo:"), this), 0, 0);
    g->addWidget(EArquivo, 0, 1);
    g->addWidget(BitBtn1, 0, 2);
    g->addWidget(LProg, 1, 0);
    g->addWidget(Gprog, 1, 1, 1, 2);
    g->addWidget(BTNOK, 2, 2);
    g->setColumnStretch(1, 1);
    // EArquivo and filtroArquivos are read when the dialog opens, so a derived form can change the
    // filter after this constructor has run.
    escolherArquivo = [this] { return QFileDialog::getOpenFileName(this, QString(), EArquivo->text(), filtroArquivos); };
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The virtual call happens at click time, when the object is complete, so the derived override
    // runs.
    connect(BTNOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    resize(560, 140);
}

void TFrmImportacaoBase::BitBtn1Click()
{
    // An unset escolherArquivo counts as a cancelled dialog, and in both cases the name already in
    // the edit stays.
    const QString nome = escolherArquivo ? escolherArquivo() : QString();
    if (!nome.isEmpty())
        EArquivo->setText(nome);
}

} // namespace ui
