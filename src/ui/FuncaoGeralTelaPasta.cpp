#include "ui/FuncaoGeralTelaPasta.h"

#include "ui/FuncaoGeralTela.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

namespace ui {

TDirectoryDlg::TDirectoryDlg(const QString& pastaInicial, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DirectoryDlg"));
    setWindowTitle(QStringLiteral("Selecione o Diretório"));
    setFixedSize(389, 201);
    QFont f = font();
    f.setFamilies({FamiliaFonteTela(QStringLiteral("MS Sans Serif"))});
    setFont(f);

    m_model = new QFileSystemModel(this);
    // Every folder, hidden ones too; no files.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());

    DirectoryListBox = new QTreeView(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setGeometry(6, 7, 369, 121);
    DirectoryListBox->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        DirectoryListBox->hideColumn(c);
    DirectoryListBox->setHeaderHidden(true);
    DirectoryListBox->setUniformRowHeights(true);
    DirectoryListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DirectoryListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long paths scroll sideways instead of being cut.
    DirectoryListBox->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DirectoryListBox->header()->setStretchLastSection(false);
    DirectoryListBox->setSelectionMode(QAbstractItemView::SingleSelection);

    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNOK->setGeometry(184, 136, 75, 25);
    BTNOK->setDefault(true);
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BTNCancelar->setObjectName(QStringLiteral("BTNCancelar"));
    BTNCancelar->setGeometry(300, 136, 75, 25);
    connect(BTNOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // OK needs a folder.
    connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { BTNOK->setEnabled(!pasta().isEmpty()); });

    const QFileInfo inicial(pastaInicial);
    if (pastaInicial.isEmpty() || !inicial.isDir() || !selecionarPasta(inicial.absoluteFilePath()))
        selecionarPasta(QDir::currentPath());
    BTNOK->setEnabled(!pasta().isEmpty());

    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString TDirectoryDlg::pasta() const
{
    const QModelIndex idx = DirectoryListBox->currentIndex();
    if (!idx.isValid())
        return {};
    return QDir::cleanPath(m_model->filePath(idx));
}

bool TDirectoryDlg::selecionarPasta(const QString& pasta)
{
    const QFileInfo info(pasta);
    if (pasta.isEmpty() || !info.isDir())
        return false;
    const QModelIndex idx = m_model->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!idx.isValid())
        return false;
    DirectoryListBox->setCurrentIndex(idx);
    DirectoryListBox->expand(idx);
    DirectoryListBox->scrollTo(idx);
    return true;
}

bool DirectoryDlg(QString& pasta, QWidget* parent)
{
    TDirectoryDlg dlg(pasta, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const QString escolhida = dlg.pasta();
    if (escolhida.isEmpty())
        return false;
    pasta = escolhida;
    return true;
}

} // namespace ui
