#include "employees/forms/TFrmRecadastramentoSalarioFamilia.h"

#include "data/TDm.h"
#include "ui/JanelaGerandoConsulta.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <set>

namespace employees::forms {

namespace {

QTableWidget* novaGrade(QWidget* pai, const char* nome)
{
    auto* g = new QTableWidget(0, 3, pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels({QStringLiteral("CPF"), QStringLiteral("Nome"), QStringLiteral("Dependente")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

TFrmRecadastramentoSalarioFamilia::TFrmRecadastramentoSalarioFamilia(TDm& dm, const QString& compAberta,
                                                                     data::MessageSink* messages,
                                                                     ui::ExceptionHandler errorHandler, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_comp(compAberta.trimmed()), m_messages(messages), m_errorHandler(std::move(errorHandler))
{
    setObjectName(QStringLiteral("FrmRecadastramentoSalarioFamilia"));
    setWindowTitle(QStringLiteral("Recadastramento de Salário Família"));
    resize(900, 560);

    auto* l = new QGridLayout(this);
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbMes->setEnabled(false);
    l->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 0);
    l->addWidget(cbMes, 0, 1);
    edFiltroEsquerda = new QLineEdit(this);
    edFiltroDireita = new QLineEdit(this);
    grdEsquerda = novaGrade(this, "grdEsquerda");
    grdDireita = novaGrade(this, "grdDireita");
    l->addWidget(edFiltroEsquerda, 1, 0);
    l->addWidget(edFiltroDireita, 1, 2);
    l->addWidget(grdEsquerda, 2, 0);
    l->addWidget(grdDireita, 2, 2);
    auto* meio = new QVBoxLayout;
    btnDireita = new QPushButton(QStringLiteral(">"), this);
    btnTodosDireita = new QPushButton(QStringLiteral(">>"), this);
    btnEsquerda = new QPushButton(QStringLiteral("<"), this);
    btnTodosEsquerda = new QPushButton(QStringLiteral("<<"), this);
    for (QPushButton* b : {btnDireita, btnTodosDireita, btnEsquerda, btnTodosEsquerda})
        meio->addWidget(b);
    l->addLayout(meio, 2, 1);
    btnExecutar = new QPushButton(QStringLiteral("&Executar"), this);
    l->addWidget(btnExecutar, 3, 2, Qt::AlignRight);

    connect(btnDireita, &QPushButton::clicked, this, [this] { moverSelecionados(true); });
    connect(btnEsquerda, &QPushButton::clicked, this, [this] { moverSelecionados(false); });
    connect(btnTodosDireita, &QPushButton::clicked, this, [this] { moverTodos(true); });
    connect(btnTodosEsquerda, &QPushButton::clicked, this, [this] { moverTodos(false); });
    connect(btnExecutar, &QPushButton::clicked, this, &TFrmRecadastramentoSalarioFamilia::executar);
    connect(edFiltroEsquerda, &QLineEdit::textChanged, this, [this] { atualizar(); });
    connect(edFiltroDireita, &QLineEdit::textChanged, this, [this] { atualizar(); });
    grdEsquerda->installEventFilter(this);
    grdDireita->installEventFilter(this);

    try {
        db::Query q(m_dm.VADIravid, QStringLiteral("SELECT FIRST 1 MES_CAD_SF1, MES_CAD_SF2 FROM PARAMS_SYSTEM"));
        q.execute();
        if (q.next())
            m_meses = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        q.close();
        if (!m_meses.validos())
            return;
        cbMes->addItems({ItemMes(m_meses.mes1), ItemMes(m_meses.mes2)});
        m_primeiro = PrimeiroMesEscolhido(m_meses, m_comp);
        cbMes->setCurrentIndex(m_primeiro ? 0 : 1);
        // The candidates are read behind the wait window.
        ui::MostrarGerandoConsultaQt espera;
        auto janela = espera.mostrar(QLatin1Char('C'));
        try {
            m_esquerda = CandidatosRecadastramento(m_dm.VADIravid, UltimoDiaMesEscolhido(m_meses, m_comp));
        } catch (...) {
            janela->fechar();
            throw;
        }
        janela->fechar();
    } catch (...) {
        m_falhou = !m_meses.validos();
        falha(std::current_exception());
    }
    atualizar();
}

QString mensagemMesesRecadastramento()
{
    return QStringLiteral("Os meses de recadastramento de salário família não estão informados na configuração "
                          "(Mês 1 e Mês 2).\rInforme-os em Utilitários > Configurações, página \"Configurações\", "
                          "em \"Meses de recadastramento de dependentes de salário família\".");
}

void TFrmRecadastramentoSalarioFamilia::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!fechaAoAbrir())
        return;
    // With no month there is nothing to list: the clerk is told why, and where the months are set.
    QTimer::singleShot(0, this, [this] {
        if (!m_falhou) {
            ui::MessageBoxSink caixa(this);
            (m_messages ? *m_messages : static_cast<data::MessageSink&>(caixa))
                .show(data::kAttentionTitle, mensagemMesesRecadastramento(), data::MessageSink::Icon::Warning);
        }
        reject();
    });
}

void TFrmRecadastramentoSalarioFamilia::falha(std::exception_ptr e)
{
    ui::MessageBoxSink caixa(this);
    ui::handleFormException(e, m_errorHandler, &m_dm.VADIravid, m_messages ? *m_messages : static_cast<data::MessageSink&>(caixa));
}

void TFrmRecadastramentoSalarioFamilia::preencher(QTableWidget* grade, const std::vector<CandidatoSF>& linhas,
                                                  const QString& filtro)
{
    grade->clearSelection();
    grade->setRowCount(0);
    for (const CandidatoSF& c : linhas) {
        if (!CandidatoConfere(c, filtro))
            continue;
        const int r = grade->rowCount();
        grade->insertRow(r);
        const QString textos[] = {c.cpf, c.nome, c.nomeDep};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(textos[col]);
            item->setData(Qt::UserRole, QVariant::fromValue<qint64>(c.codDep));
            grade->setItem(r, col, item);
        }
    }
}

void TFrmRecadastramentoSalarioFamilia::atualizar()
{
    preencher(grdEsquerda, m_esquerda, edFiltroEsquerda->text());
    preencher(grdDireita, m_direita, edFiltroDireita->text());
}

void TFrmRecadastramentoSalarioFamilia::moverSelecionados(bool paraDireita)
{
    QTableWidget* grade = paraDireita ? grdEsquerda : grdDireita;
    std::set<qint64> codigos;
    for (const QModelIndex& i : grade->selectionModel()->selectedRows())
        codigos.insert(grade->item(i.row(), 0)->data(Qt::UserRole).toLongLong());
    auto& de = paraDireita ? m_esquerda : m_direita;
    auto& para = paraDireita ? m_direita : m_esquerda;
    auto fim = std::stable_partition(de.begin(), de.end(), [&](const CandidatoSF& c) { return !codigos.count(c.codDep); });
    para.insert(para.end(), fim, de.end());
    de.erase(fim, de.end());
    atualizar();
}

void TFrmRecadastramentoSalarioFamilia::moverTodos(bool paraDireita)
{
    // The rows the list shows under its search text.
    auto& de = paraDireita ? m_esquerda : m_direita;
    auto& para = paraDireita ? m_direita : m_esquerda;
    const QString filtro = (paraDireita ? edFiltroEsquerda : edFiltroDireita)->text();
    auto fim = std::stable_partition(de.begin(), de.end(), [&](const CandidatoSF& c) { return !CandidatoConfere(c, filtro); });
    para.insert(para.end(), fim, de.end());
    de.erase(fim, de.end());
    atualizar();
}

void TFrmRecadastramentoSalarioFamilia::executar()
{
    auto mostrados = [](const std::vector<CandidatoSF>& linhas, const QString& filtro) {
        std::vector<std::int64_t> r;
        for (const CandidatoSF& c : linhas)
            if (CandidatoConfere(c, filtro))
                r.push_back(c.codDep);
        return r;
    };
    try {
        ExecutarRecadastramento(m_dm.VADIravid, m_meses, m_comp, mostrados(m_esquerda, edFiltroEsquerda->text()),
                                mostrados(m_direita, edFiltroDireita->text()));
    } catch (...) {
        falha(std::current_exception());
    }
}

bool TFrmRecadastramentoSalarioFamilia::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == grdEsquerda)
                moverSelecionados(true);
            else if (watched == grdDireita)
                moverSelecionados(false);
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace employees::forms
