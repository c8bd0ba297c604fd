#include "access/forms/TFrmBackup.h"

#include "access/forms/MessageBoxSink.h"
#include "data/ExceptionLog.h"
#include "data/TDm.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace acesso {

namespace frm_backup_impl {

const QString kFiltro = QStringLiteral("Backup File(*.bkp)");

QString semAspas(const QString& text)
{
    QString t = text;
    t.remove(u'"');
    return t;
}

} // namespace frm_backup_impl

TFrmBackup::TFrmBackup(TDm& dm, BackupContext context, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Backup e Restauração de Banco de Dados"));
    setModal(true);
    if (!context.messages) {
        m_ownSink = std::make_unique<MessageBoxSink>(this);
        context.messages = m_ownSink.get();
    }
    m_messages = context.messages;
    if (!context.confirm)
        context.confirm = [this](const QString& question) {
            QString text = question;
            text.replace(u'\r', u'\n');
            return QMessageBox::question(this, data::kAttentionTitle, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No)
                == QMessageBox::Yes;
        };
    context.onLine = [this](const QString& text) {
        if (m_memo)
            appendLine(m_memo, text);
    };
    m_backup = std::make_unique<Backup>(dm, std::move(context));
    buildUi();

    // FormCreate: the other connections, the backup page, the default pack (reserve chosen).
    preencheConexoes();
    paginas->setCurrentIndex(0);
    EArquivo->setText(m_backup->defaultPackPath(TipoBackup::Reserva));
}

TFrmBackup::~TFrmBackup() = default;

void TFrmBackup::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    layout->addWidget(paginas);

    // Backup page.
    auto* pgBackup = new QWidget;
    auto* vb = new QVBoxLayout(pgBackup);
    vb->addWidget(new QLabel(QStringLiteral("Caminho do arquivo de Backup a ser gerado")));
    auto* linha = new QHBoxLayout;
    EArquivo = new QLineEdit;
    EArquivo->setReadOnly(true); // changed only through the choice of kind below
    btnArquivo = new QToolButton;
    btnArquivo->setText(QStringLiteral("..."));
    btnArquivo->setEnabled(false);
    linha->addWidget(EArquivo);
    linha->addWidget(btnArquivo);
    vb->addLayout(linha);
    auto* tipos = new QHBoxLayout;
    RbPrincipal = new QRadioButton(QStringLiteral("Principal"));
    RadioButton1 = new QRadioButton(QStringLiteral("Reserva"));
    RadioButton1->setChecked(true);
    tipos->addWidget(RbPrincipal);
    tipos->addWidget(RadioButton1);
    tipos->addStretch();
    btnBackup = new QPushButton(QStringLiteral("&Backup"));
    tipos->addWidget(btnBackup);
    vb->addLayout(tipos);
    vb->addWidget(new QLabel(QStringLiteral("Dados do Backup:")));
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    vb->addWidget(Memo1);
    paginas->addTab(pgBackup, QStringLiteral("Backup"));

    // Restore page.
    auto* pgRestaurar = new QWidget;
    auto* vr = new QVBoxLayout(pgRestaurar);
    vr->addWidget(new QLabel(QStringLiteral("Caminho do arquivo de Backup a ser restaurado")));
    auto* linha2 = new QHBoxLayout;
    EArquivo2 = new QLineEdit;
    btnArquivo2 = new QToolButton;
    btnArquivo2->setText(QStringLiteral("..."));
    linha2->addWidget(EArquivo2);
    linha2->addWidget(btnArquivo2);
    btnRestaurar = new QPushButton(QStringLiteral("&Restaurar"));
    linha2->addWidget(btnRestaurar);
    vr->addLayout(linha2);
    vr->addWidget(new QLabel(QStringLiteral("Dados da Restauração:")));
    Memo2 = new QPlainTextEdit;
    Memo2->setReadOnly(true);
    vr->addWidget(Memo2);
    auto* gbConexoes = new QGroupBox(QStringLiteral("Computadores/Processos Conectados"));
    auto* vc = new QVBoxLayout(gbConexoes);
    gridConexoes = new QTableWidget(0, 2);
    gridConexoes->setHorizontalHeaderLabels({QStringLiteral("Computador"), QStringLiteral("Processo")});
    gridConexoes->horizontalHeader()->setStretchLastSection(true);
    gridConexoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridConexoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    vc->addWidget(gridConexoes);
    bsSkinButton1 = new QPushButton(QStringLiteral("Atualizar"));
    vc->addWidget(bsSkinButton1, 0, Qt::AlignRight);
    vr->addWidget(gbConexoes);
    paginas->addTab(pgRestaurar, QStringLiteral("Restaurar"));

    connect(RbPrincipal, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EArquivo->setText(Backup::switchPackType(EArquivo->text(), TipoBackup::Principal));
    });
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EArquivo->setText(Backup::switchPackType(EArquivo->text(), TipoBackup::Reserva));
    });
    for (QLineEdit* e : {EArquivo, EArquivo2})
        connect(e, &QLineEdit::textChanged, this, [e](const QString& text) {
            if (text.contains(u'"'))
                e->setText(frm_backup_impl::semAspas(text));
        });
    connect(btnArquivo2, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Caminho do arquivo de Backup a ser restaurado"),
                                                          EArquivo2->text(), frm_backup_impl::kFiltro);
        if (!file.isEmpty())
            EArquivo2->setText(file);
    });
    connect(btnBackup, &QPushButton::clicked, this, &TFrmBackup::btnBackupClick);
    connect(btnRestaurar, &QPushButton::clicked, this, &TFrmBackup::btnRestaurarClick);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFrmBackup::bsSkinButton1Click);
    resize(640, 520);
}

void TFrmBackup::appendLine(QPlainTextEdit* memo, const QString& text)
{
    memo->appendPlainText(text);
    // The operator follows the service's lines as they arrive.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmBackup::preencheConexoes()
{
    gridConexoes->setRowCount(0);
    try {
        const std::vector<OutraConexao> outras = m_backup->outrasConexoes();
        gridConexoes->setRowCount(int(outras.size()));
        for (int i = 0; i < int(outras.size()); ++i) {
            gridConexoes->setItem(i, 0, new QTableWidgetItem(outras[size_t(i)].computador));
            gridConexoes->setItem(i, 1, new QTableWidgetItem(outras[size_t(i)].processo));
        }
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        m_messages->show(data::kAttentionTitle,
                         QStringLiteral("Não foi possível listar as conexões ao banco de dados: ")
                             + (dbError ? dbError->serverText() : QString::fromUtf8(e.what())),
                         MessageSink::Icon::Warning);
    }
}

void TFrmBackup::bsSkinButton1Click()
{
    try {
        m_backup->reconnectMain();
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        m_messages->show(data::kAttentionTitle,
                         QStringLiteral("Não foi possível conectar o banco de dados: ")
                             + (dbError ? dbError->serverText() : QString::fromUtf8(e.what())),
                         MessageSink::Icon::Error);
        return;
    }
    preencheConexoes();
}

void TFrmBackup::atualizaFrmPrincipal()
{
    try {
        const QString title = AtualizaFrmPrincipal(m_dm);
        if (m_caption && !title.isEmpty())
            m_caption(title);
    } catch (const std::exception&) {
        // The title stays as it was; the work itself has already been reported.
        data::ExceptionLog::global().record(std::current_exception());
    }
}

void TFrmBackup::btnBackupClick()
{
    m_memo = Memo1;
    btnBackup->setEnabled(false);
    const TipoBackup tipo = RbPrincipal->isChecked() ? TipoBackup::Principal : TipoBackup::Reserva;
    const BackupResult r = m_backup->backup(EArquivo->text(), tipo);
    if (r.ok)
        EArquivo->setText(r.packPath);
    btnBackup->setEnabled(true);
    m_memo = nullptr;
    atualizaFrmPrincipal();
}

void TFrmBackup::btnRestaurarClick()
{
    m_memo = Memo2;
    btnRestaurar->setEnabled(false);
    m_backup->restore(EArquivo2->text());
    btnRestaurar->setEnabled(true);
    m_memo = nullptr;
    preencheConexoes();
    atualizaFrmPrincipal();
}

} // namespace acesso
