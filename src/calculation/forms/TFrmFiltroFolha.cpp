#include "calculation/forms/TFrmFiltroFolha.h"

#include "data/FuncaoGeralLookups.h"
#include "data/FuncaoGeralLookupsDb.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "ui/ExceptionHook.h"
#include "ui/FuncaoGeralTela.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace calculation::forms {

TFrmFiltroFolha::TFrmFiltroFolha(TDm& dm, QChar tipoFolha, RespostasFiltroFolha& respostas,
                                 data::MessageSink* mensagens, TDmPesquisa* pesquisas, Pesquisa pesquisa,
                                 QWidget* parent)
    : QDialog(parent), m_dm(dm), m_tipoFolha(tipoFolha), m_respostas(respostas), m_mensagens(mensagens),
      m_pesquisas(pesquisas), m_pesquisa(std::move(pesquisa))
{
    setObjectName(QStringLiteral("FrmFiltroFolha"));
    setWindowTitle(QStringLiteral("Filtragem da Folha"));
    auto* lay = new QVBoxLayout(this);

    auto* grupoVinc = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    auto* layVinc = new QVBoxLayout(grupoVinc);
    CLBVinculo = new QListWidget(grupoVinc);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    layVinc->addWidget(CLBVinculo);
    lay->addWidget(grupoVinc);

    auto* linhaEvento = new QHBoxLayout;
    LEvento = new QLabel(QStringLiteral("Evento"), this);
    Eeve = new QLineEdit(this);
    Eeve->setObjectName(QStringLiteral("Eeve"));
    LNomeEvento = new QLabel(this);
    linhaEvento->addWidget(LEvento);
    linhaEvento->addWidget(Eeve);
    linhaEvento->addWidget(LNomeEvento, 1);
    lay->addLayout(linhaEvento);

    auto* grupoCodigos = new QGroupBox(QStringLiteral(" Nos campos abaixo use F2 para Pesquisar "), this);
    auto* grade = new QGridLayout(grupoCodigos);
    struct Campo { const char* rotulo; const char* nome; QLineEdit** edit; QLabel** label; };
    const Campo campos[] = {
        {"Órgão", "EOrg", &EOrg, &LOrgao},   {"Lotação", "ELota", &ELota, &LLota},
        {"Depto.", "EDepto", &EDepto, &LDepto}, {"Setor", "ESetor", &ESetor, &LSetor},
        {"Cargo", "ECargo", &ECargo, &LCargo}, {"Fonte", "EFonte", &EFonte, &LFonte},
    };
    int linha = 0;
    for (const Campo& c : campos) {
        *c.edit = new QLineEdit(grupoCodigos);
        (*c.edit)->setObjectName(QString::fromLatin1(c.nome));
        *c.label = new QLabel(grupoCodigos);
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), grupoCodigos), linha, 0);
        grade->addWidget(*c.edit, linha, 1);
        grade->addWidget(*c.label, linha, 2);
        ++linha;
    }
    grade->setColumnStretch(2, 1);
    lay->addWidget(grupoCodigos);
    lay->addWidget(new QLabel(QStringLiteral("Obs.: Use F2 para pesquisar os campos acima"), this));

    CBInativo = new QCheckBox(QStringLiteral("Incluir Inativos"), this);
    CBManu = new QCheckBox(QStringLiteral("Incluir Manualmente"), this);
    lay->addWidget(CBInativo);
    lay->addWidget(CBManu);

    auto* botoes = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addStretch(1);
    botoes->addWidget(BtnOk);
    botoes->addWidget(BtnSair);
    lay->addLayout(botoes);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmFiltroFolha::BtnOkClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(m_dm, nullptr, {QString(), m_mensagens, nullptr, {}});
    // Every bond type, checked.
    ui::runGuarded([&] {
        auto q = FuncaoGeral::fgdb::Abrir(ctx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {});
        while (q->next()) {
            const std::int64_t codigo = q->value(QStringLiteral("CODIGO")).toInt();
            auto* item = new QListWidgetItem(
                data::textoVinculo(codigo, q->value(QStringLiteral("NOME")).toString().trimmed()), CLBVinculo);
            item->setData(Qt::UserRole, QVariant::fromValue<qint64>(codigo));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    });

    // The name beside each code as it is typed.
    using Busca = QString (*)(const FuncaoGeral::DbCtx&, const QString&);
    const std::pair<QLineEdit*, QLabel*> nomes[] = {{ELota, LLota}, {EDepto, LDepto}, {ESetor, LSetor},
                                                    {ECargo, LCargo}, {EFonte, LFonte}};
    const Busca buscas[] = {&FuncaoGeral::MostrarLotacao, &FuncaoGeral::Mostrardepto, &FuncaoGeral::MostrarSetor,
                            &FuncaoGeral::MostrarCargo, &FuncaoGeral::MostrarFonte};
    auto ligarNome = [this](QLineEdit* edit, QLabel* label, std::function<QString(const QString&)> busca) {
        connect(edit, &QLineEdit::textChanged, this, [label, busca](const QString& texto) {
            const QString t = texto.trimmed();
            QString nome;
            if (!t.isEmpty() && !ui::runGuarded([&] { nome = busca(t); }))
                nome.clear();
            label->setText(nome);
        });
    };
    ligarNome(EOrg, LOrgao, [this](const QString& t) {
        return FuncaoGeral::MostrarOrgao(FuncaoGeral::ContextoDe(m_dm, nullptr, {QString(), m_mensagens, nullptr, {}}), t);
    });
    for (std::size_t i = 0; i < std::size(nomes); ++i) {
        const Busca b = buscas[i];
        ligarNome(nomes[i].first, nomes[i].second, [this, b](const QString& t) {
            return b(FuncaoGeral::ContextoDe(m_dm, nullptr, {QString(), m_mensagens, nullptr, {}}), t);
        });
    }

    const std::pair<QLineEdit*, const char*> pesquisas_[] = {
        {Eeve, "cdsFindProventos"}, {EOrg, "cdsFindOrgao"}, {ELota, "cdsFindLotacao"}, {EDepto, "cdsFindDepto"},
        {ESetor, "cdsFindSetor"},   {ECargo, "cdsFindCargo"}, {EFonte, "cdsFindFonte"}};
    for (const auto& [edit, lista] : pesquisas_) {
        QLineEdit* e = edit;
        const char* l = lista;
        ui::aoPressionarF2(e, [this, e, l] { pesquisar(e, l); });
    }
    for (QWidget* w : std::initializer_list<QWidget*>{CLBVinculo, Eeve, EOrg, ELota, EDepto, ESetor, ECargo, EFonte,
                                                      CBInativo, CBManu})
        w->installEventFilter(this);
}

void TFrmFiltroFolha::setPedeEvento(bool pede)
{
    m_pedeEvento = pede;
    LEvento->setVisible(pede);
    Eeve->setVisible(pede);
    LNomeEvento->setVisible(pede);
}

void TFrmFiltroFolha::pesquisar(QLineEdit* edit, const char* lista)
{
    std::optional<QString> valor;
    ui::runGuarded([&] {
        if (m_pesquisa) {
            valor = m_pesquisa(QString::fromLatin1(lista), QStringLiteral("CODIGO"));
            return;
        }
        if (!m_pesquisas)
            return;
        TDmPesquisa::SearchList& l = m_pesquisas->list(QString::fromLatin1(lista));
        if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(), ui::PesquisaOpcoes::doConfig(m_dm),
                              {QString(), m_mensagens, nullptr, {}})
            != 1)
            return;
        if (l.dataset->isActive() && !l.dataset->isEmpty()) {
            valor = l.dataset->fieldByName(QStringLiteral("CODIGO")).asString().trimmed();
            if (edit == Eeve)
                LNomeEvento->setText(l.dataset->fieldByName(QStringLiteral("NOME")).asString().trimmed());
        }
    });
    if (valor)
        edit->setText(*valor);
}

RespostasFiltroFolha TFrmFiltroFolha::lerRespostas() const
{
    RespostasFiltroFolha r;
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            r.vinculos << CLBVinculo->item(i)->data(Qt::UserRole).toLongLong();
    r.evento = m_pedeEvento ? Eeve->text().trimmed() : QString();
    r.orgao = EOrg->text().trimmed();
    r.lota = ELota->text().trimmed();
    r.depto = EDepto->text().trimmed();
    r.setor = ESetor->text().trimmed();
    r.cargo = ECargo->text().trimmed();
    r.fonte = EFonte->text().trimmed();
    r.incInativo = CBInativo->isChecked();
    r.incManu = CBManu->isChecked();
    return r;
}

void TFrmFiltroFolha::BtnOkClick()
{
    const RespostasFiltroFolha r = lerRespostas();
    QString erro;
    if (!ui::runGuarded([&] {
            erro = validarFiltroFolha(FuncaoGeral::ContextoDe(m_dm, nullptr, {QString(), m_mensagens, nullptr, {}}),
                                      m_tipoFolha, m_pedeEvento, r);
        }))
        return;
    if (!erro.isEmpty()) {
        QApplication::beep();
        if (m_mensagens)
            m_mensagens->show(data::kAppTitle, erro, data::MessageSink::Icon::Warning);
        return;
    }
    m_respostas = r;
    accept();
}

bool TFrmFiltroFolha::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace calculation::forms
