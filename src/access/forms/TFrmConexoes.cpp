#include "access/forms/TFrmConexoes.h"

#include "access/ConnectionList.h"
#include "access/forms/MessageBoxSink.h"
#include "data/ExceptionLog.h"
#include "data/OwnDatabase.h"
#include "data/TDm.h"
#include "platform/dataset/DatasetModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace acesso {

namespace {
namespace conexoes_impl {

const QString kInsert = QStringLiteral("INSERT");
const QString kEdit = QStringLiteral("EDIT");

} // namespace conexoes_impl
} // namespace

TFrmConexoes::TFrmConexoes(TDm& dm, const QString& programFolder, AccessSettings settings,
                           data::MessageSink* messages, QWidget* parent)
    : QDialog(parent),
      m_dm(dm),
      m_file(ConnectionList::filePath(programFolder)),
      m_settings(std::move(settings)),
      m_ownSink(messages ? nullptr : std::make_unique<MessageBoxSink>(this)),
      m_messages(messages ? messages : m_ownSink.get())
{
    setObjectName(QStringLiteral("FrmConexoes"));
    setWindowTitle(QStringLiteral("Configurar Conexões"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // The list as the file holds it now; a file that cannot be read leaves an
    // empty list, and the operator is told why.
    try {
        ConnectionList::load(m_dm.cdsConexao, m_file);
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        m_dm.cdsConexao.close();
        m_dm.cdsConexao.createDataset();
        warn(QString::fromUtf8(e.what()));
    }
    m_dm.cdsConexao.fieldByName(QStringLiteral("HOST")).setVisible(false);

    buildUi();
    mudaEstado(false);
    updateButtons();
}

TFrmConexoes::~TFrmConexoes() = default;

void TFrmConexoes::buildUi()
{
    auto* root = new QVBoxLayout(this);

    // List view.
    gbConexoes = new QGroupBox(QStringLiteral("Conexões"), this);
    auto* listLayout = new QVBoxLayout(gbConexoes);
    m_model = new ds::DatasetModel(&m_dm.cdsConexao, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterKeyColumn(m_model->columnOf(QStringLiteral("NOME")));
    grid = new QTableView(gbConexoes);
    grid->setModel(m_proxy);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(m_model->columnOf(QStringLiteral("NOME")), 180);
    grid->setColumnWidth(m_model->columnOf(QStringLiteral("CAMINHO")), 380);
    listLayout->addWidget(grid);

    auto* actions = new QHBoxLayout;
    actions->addWidget(new QLabel(QStringLiteral("Localizar"), gbConexoes));
    EBusca = new QLineEdit(gbConexoes);
    actions->addWidget(EBusca, 1);
    btnInserir = new QPushButton(QStringLiteral("Novo"), gbConexoes);
    btnEditar = new QPushButton(QStringLiteral("Editar"), gbConexoes);
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), gbConexoes);
    btnConectar = new QPushButton(QStringLiteral("Conectar"), gbConexoes);
    for (QPushButton* b : {btnInserir, btnEditar, btnExcluir, btnConectar}) {
        b->setAutoDefault(false);
        actions->addWidget(b);
    }
    listLayout->addLayout(actions);
    root->addWidget(gbConexoes);

    // Edit view.
    gbDados = new QGroupBox(QStringLiteral(" Dados da conexão "), this);
    auto* form = new QVBoxLayout(gbDados);
    form->addWidget(new QLabel(QStringLiteral("Nome"), gbDados));
    ENome = new QLineEdit(gbDados);
    ENome->setMaxLength(30);
    form->addWidget(ENome);
    form->addWidget(new QLabel(QStringLiteral("Caminho"), gbDados));
    auto* pathRow = new QHBoxLayout;
    jvFeNome = new QLineEdit(gbDados);
    jvFeNome->setMaxLength(500);
    btnProcurar = new QToolButton(gbDados);
    btnProcurar->setText(QStringLiteral("..."));
    pathRow->addWidget(jvFeNome, 1);
    pathRow->addWidget(btnProcurar);
    form->addLayout(pathRow);
    EHost = new QLineEdit(gbDados);   // kept empty, never shown
    EHost->setMaxLength(20);
    EHost->hide();
    form->addStretch(1);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    BtnTestar = new QPushButton(QStringLiteral("Testar"), gbDados);
    BtnSalvar = new QPushButton(QStringLiteral("Salvar"), gbDados);
    BitBtn6 = new QPushButton(QStringLiteral("Voltar"), gbDados);
    for (QPushButton* b : {BtnTestar, BtnSalvar, BitBtn6}) {
        b->setAutoDefault(false);
        editButtons->addWidget(b);
    }
    form->addLayout(editButtons);
    root->addWidget(gbDados);

    resize(720, 400);

    connect(btnInserir, &QPushButton::clicked, this, &TFrmConexoes::btnInserirClick);
    connect(btnEditar, &QPushButton::clicked, this, &TFrmConexoes::btnEditarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TFrmConexoes::btnExcluirClick);
    connect(btnConectar, &QPushButton::clicked, this, &TFrmConexoes::btnConectarClick);
    connect(BtnTestar, &QPushButton::clicked, this, &TFrmConexoes::BtnTestarClick);
    connect(BtnSalvar, &QPushButton::clicked, this, &TFrmConexoes::BtnSalvarClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TFrmConexoes::BitBtn6Click);
    connect(btnProcurar, &QToolButton::clicked, this, &TFrmConexoes::browse);
    connect(EBusca, &QLineEdit::textChanged, this, &TFrmConexoes::EBuscaChange);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &TFrmConexoes::updateButtons);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &TFrmConexoes::updateButtons);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &TFrmConexoes::updateButtons);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &TFrmConexoes::updateButtons);
    if (m_proxy->rowCount() > 0)
        grid->selectRow(0);
}

void TFrmConexoes::mudaEstado(bool editing)
{
    gbDados->setVisible(editing);
    gbConexoes->setVisible(!editing);
    if (editing)
        ENome->setFocus();
    else
        grid->setFocus();
}

bool TFrmConexoes::editing() const
{
    return !gbDados->isHidden();
}

void TFrmConexoes::updateButtons()
{
    const bool any = m_proxy && m_proxy->rowCount() > 0;
    for (QPushButton* b : {btnEditar, btnExcluir, btnConectar})
        if (b)
            b->setEnabled(any);
}

int TFrmConexoes::selectedRow() const
{
    const QModelIndex current = grid->selectionModel() ? grid->selectionModel()->currentIndex() : QModelIndex();
    if (!current.isValid())
        return -1;
    return m_proxy->mapToSource(current).row();
}

void TFrmConexoes::selectRow(int row)
{
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(row, 0));
    if (index.isValid())
        grid->setCurrentIndex(index);
}

int TFrmConexoes::visibleRowCount() const
{
    return m_proxy->rowCount();
}

void TFrmConexoes::warn(const QString& text)
{
    m_messages->show(data::kAttentionTitle, text, data::MessageSink::Icon::Warning);
}

void TFrmConexoes::browse()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Caminho"), jvFeNome->text(),
                                                        QStringLiteral("Banco de dados (*.fdb *.FDB *.gdb);;Todos (*)"));
    if (!chosen.isEmpty())
        jvFeNome->setText(chosen);
}

void TFrmConexoes::btnInserirClick()
{
    m_modo = conexoes_impl::kInsert;
    m_editRow = -1;
    jvFeNome->clear();
    mudaEstado(true);
}

void TFrmConexoes::btnEditarClick()
{
    const int row = selectedRow();
    if (row < 0 || !m_dm.cdsConexao.moveTo(row))
        return;
    m_modo = conexoes_impl::kEdit;
    m_editRow = row;
    ds::ClientDataset& list = m_dm.cdsConexao;
    ENome->setText(list.fieldByName(QStringLiteral("NOME")).asString());
    EHost->setText(list.fieldByName(QStringLiteral("HOST")).asString());
    jvFeNome->setText(list.fieldByName(QStringLiteral("CAMINHO")).asString());
    mudaEstado(true);
}

void TFrmConexoes::btnExcluirClick()
{
    const int row = selectedRow();
    if (row < 0 || !m_dm.cdsConexao.moveTo(row))
        return;
    const int shownRow = grid->currentIndex().row();
    m_dm.cdsConexao.remove();
    if (m_proxy->rowCount() > 0)
        grid->selectRow(std::min(shownRow, m_proxy->rowCount() - 1));
}

void TFrmConexoes::btnConectarClick()
{
    int row = selectedRow();
    if (row < 0)
        return;
    // The whole list is written, whatever the search shows.
    EBusca->clear();
    try {
        ConnectionList::connect(m_dm.cdsConexao, row, m_file);
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        warn(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void TFrmConexoes::BtnTestarClick()
{
    const QString path = jvFeNome->text().trimmed();
    if (path.isEmpty()) {
        warn(kMsgPreenchaCaminho);
        return;
    }
    // The file named may come from anywhere: it is opened on a connection of
    // its own exactly as the login opens it (TDm::attachOwn: the look at the
    // marks of our databases and at its code, without its database triggers,
    // embedded as the engine's administrator and on a server as the settings'
    // user; then the settings' user), and closed again; the login connects
    // the database of the list.
    try {
        db::Attachment teste = TDm::attachOwn(m_settings.connectParams(path), data::DatabaseRole::Main);
        teste.detach();
    } catch (...) {
        data::ExceptionLog::global().record(std::current_exception());
        warn(ConnectionList::testFailureMessage(std::current_exception(), path, m_settings.databaseUser()));
        return;
    }
    m_messages->show(data::kAttentionTitle, kMsgConexaoBemSucedida, data::MessageSink::Icon::Information);
}

void TFrmConexoes::BtnSalvarClick()
{
    using ConnectionList::SaveResult;
    const bool insert = m_modo != conexoes_impl::kEdit;
    if (!insert && !m_dm.cdsConexao.moveTo(m_editRow))
        return;
    SaveResult r;
    try {
        r = ConnectionList::store(m_dm.cdsConexao, insert ? ConnectionList::SaveMode::Insert : ConnectionList::SaveMode::Edit,
                                  {ENome->text(), jvFeNome->text().trimmed(), QString(), EHost->text()});
    } catch (const std::exception& e) {
        data::ExceptionLog::global().record(std::current_exception());
        warn(QString::fromUtf8(e.what()));
        return;
    }
    switch (r) {
    case SaveResult::NameInUse:
        // The list shows the names that clash.
        EBusca->setText(ENome->text());
        warn(kMsgNomeConexaoEmUso);
        return;
    case SaveResult::EmptyName: warn(kMsgPreenchaNomeConexao); return;
    case SaveResult::EmptyPath: warn(kMsgPreenchaCaminho); return;
    case SaveResult::Saved: break;
    }
    if (insert)
        m_editRow = m_dm.cdsConexao.currentRow();
    selectRow(m_dm.cdsConexao.currentRow());
}

void TFrmConexoes::BitBtn6Click()
{
    mudaEstado(false);
}

void TFrmConexoes::EBuscaChange(const QString& text)
{
    m_proxy->setFilterFixedString(text);
    if (m_proxy->rowCount() > 0 && selectedRow() < 0)
        grid->selectRow(0);
}

} // namespace acesso
