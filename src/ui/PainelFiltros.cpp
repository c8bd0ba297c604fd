#include "ui/PainelFiltros.h"

#include "data/FiltroBase.h"
#include "data/TDmPesquisa.h"
#include "ui/TFrmPesquisa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace ui {

PesquisaCodigo pesquisaPadrao(PesquisaCodigo substituta, TDmPesquisa* pesquisas, QWidget* dono,
                              const FuncaoGeral::SqlEnv& env)
{
    if (substituta)
        return substituta;
    return [pesquisas, dono, env](const QString& lista, const QString& coluna) -> std::optional<QString> {
        if (!pesquisas)
            return std::nullopt;
        return EscolherNaPesquisa(*pesquisas, lista, coluna, dono, env);
    };
}

NomeDoCodigo nomePorSql(const FuncaoGeral::DbCtx& ctx, const QString& sql, std::function<db::Value(const QString&)> chave)
{
    return [ctx, sql, chave](const QString& codigo) {
        const db::Value k = chave ? chave(codigo) : FuncaoGeral::ParamInteiro(codigo);
        const db::Value v = k.isNull() ? db::Value() : db::scalar(ctx.tx, sql, {{QStringLiteral("C"), k}});
        return v.isNull() ? QString() : v.toString().trimmed();
    };
}

CampoFiltro campoCadastro(Cadastro cadastro, QLineEdit** edit, const char* nome, const FuncaoGeral::DbCtx& ctx)
{
    struct Def
    {
        const char* titulo;
        const char* lista;
        const char* coluna;
        const char* sql;
    };
    static const Def kDefs[] = {
        {"Funcionário", "cdsFindVincFunc", "MATRICULA",
         "SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = V.CD_FUNCIONA "
         "WHERE V.MATRICULA = :C"},
        {"Órgão", "cdsFindOrgao", "CODIGO", "SELECT NOME FROM ORGAO WHERE CODIGO = :C"},
        {"Lotação", "cdsFindLotacao", "CODIGO", "SELECT NOME FROM LOTACAO WHERE CODIGO = :C"},
        {"Depto.", "cdsFindDepto", "CODIGO", "SELECT NOME FROM DEPARTAMENTO WHERE CODIGO = :C"},
        {"Setor", "cdsFindSetor", "CODIGO", "SELECT NOME FROM SETOR WHERE CODIGO = :C"},
        {"Cargo", "cdsFindCargo", "CODIGO", "SELECT NOME FROM CARGOS WHERE CODIGO = :C"},
        {"Fonte", "cdsFindFonte", "CODIGO", "SELECT NOME FROM FONTE WHERE CODIGO = :C"},
        {"Evento", "cdsFindProventos", "CODIGO", "SELECT NOME FROM PROVENTOS WHERE CODIGO = :C"},
        {"Nív. Sal.", "cdsFindNivSal", "CODIGO",
         "SELECT TRIM(COALESCE(REF, '')) || ' - ' || SALARIO FROM NIVEL_SALARIO WHERE CODIGO = :C"},
    };
    const Def& d = kDefs[static_cast<int>(cadastro)];
    std::function<db::Value(const QString&)> chave;
    if (cadastro == Cadastro::Vinculo)
        chave = [](const QString& m) { return FuncaoGeral::ParamTexto(m, 8); };
    return {edit, nome, d.titulo, d.lista, d.coluna, nomePorSql(ctx, QString::fromUtf8(d.sql), chave)};
}

// ------------------------------------------------------------------ code fields

CamposCodigo::CamposCodigo(QWidget* dono, PesquisaCodigo pesquisar, ExceptionHandler erros)
    : QObject(dono), m_pesquisar(std::move(pesquisar)), m_erros(std::move(erros))
{
}

void CamposCodigo::adicionar(QLineEdit* edit, QLabel* nome, const QString& lista, const QString& coluna,
                             NomeDoCodigo nomeDe, bool manterNome)
{
    m_campos.push_back({edit, nome, lista, coluna});
    edit->installEventFilter(this);
    if (nome && nomeDe)
        connect(edit, &QLineEdit::textChanged, this, [this, edit, nome, nomeDe, manterNome] {
            const QString codigo = edit->text().trimmed();
            if (codigo.isEmpty()) {
                if (!manterNome)
                    nome->clear();
                return;
            }
            runGuarded([&] { nome->setText(nomeDe(codigo)); }, m_erros);
        });
}

bool CamposCodigo::pesquisar(QLineEdit* edit)
{
    for (const Campo& c : m_campos) {
        if (c.edit != edit)
            continue;
        if (c.lista.isEmpty() || !m_pesquisar)
            return false;
        runGuarded(
            [&] {
                if (const std::optional<QString> v = m_pesquisar(c.lista, c.coluna))
                    c.edit->setText(*v);
            },
            m_erros);
        return true;
    }
    return false;
}

bool CamposCodigo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2)
        if (auto* edit = qobject_cast<QLineEdit*>(o); edit && pesquisar(edit))
            return true;
    return QObject::eventFilter(o, e);
}

// ------------------------------------------------------------------ bond types

void carregarVinculos(db::Transaction& tx, QListWidget* lista, const TextoVinculo& texto)
{
    const QSignalBlocker b(lista);
    lista->clear();
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"));
    q.execute();
    while (q.next()) {
        const std::int64_t codigo = q.value(0).toInt();
        const QString nome = q.value(1).toString().trimmed();
        auto* item = new QListWidgetItem(texto ? texto(codigo, nome) : data::textoVinculo(codigo, nome), lista);
        item->setData(Qt::UserRole, qlonglong(codigo));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void ligarMarcarTodos(QListWidget* lista, QComboBox* marcar)
{
    marcar->clear();
    marcar->addItems({QStringLiteral("Marcar todos"), QStringLiteral("Desmarcar Todos")});
    QObject::connect(marcar, &QComboBox::activated, lista, [lista, marcar](int i) {
        marcar->setCurrentIndex(i);
        const QSignalBlocker b(lista);
        for (int r = 0; r < lista->count(); ++r)
            lista->item(r)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    });
    QObject::connect(lista, &QListWidget::itemChanged, marcar, [lista, marcar] {
        const int n = int(vinculosMarcados(lista).size());
        marcar->setCurrentIndex(n == lista->count() ? 0 : n == 0 ? 1 : -1);
    });
}

QList<std::int64_t> vinculosMarcados(const QListWidget* lista)
{
    QList<std::int64_t> r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            r << lista->item(i)->data(Qt::UserRole).toLongLong();
    return r;
}

// ------------------------------------------------------------------ the panel

PainelFiltros::PainelFiltros(QWidget* dono, PesquisaCodigo pesquisar, ExceptionHandler erros)
    : QObject(dono), m_codigos(new CamposCodigo(dono, std::move(pesquisar), std::move(erros)))
{
}

int PainelFiltros::colocarCampos(const std::vector<CampoFiltro>& campos, QGridLayout* grade, int linha, QWidget* pai,
                                 DisposicaoCampos disposicao)
{
    for (const CampoFiltro& d : campos) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(d.nome));
        auto* rotulo = new QLabel(QString::fromUtf8(d.titulo), pai);
        auto* n = new QLabel(pai);
        n->setObjectName(QStringLiteral("L") + QString::fromLatin1(d.nome));
        grade->addWidget(rotulo, linha, 0);
        if (disposicao == DisposicaoCampos::TresColunas) {
            grade->addWidget(e, linha, 1);
            grade->addWidget(n, linha, 2);
        } else {
            auto* l = new QHBoxLayout;
            l->addWidget(e);
            l->addWidget(n, 1);
            grade->addLayout(l, linha, 1);
        }
        ++linha;
        *d.edit = e;
        m_linhas.push_back({e, rotulo, n});
        m_codigos->adicionar(e, n, QString::fromLatin1(d.lista), QString::fromLatin1(d.coluna), d.nomeDe, d.manterNome);
    }
    return linha;
}

const PainelFiltros::Linha* PainelFiltros::linha(const QLineEdit* edit) const
{
    for (const Linha& l : m_linhas)
        if (l.edit == edit)
            return &l;
    return nullptr;
}

QLabel* PainelFiltros::nome(const QLineEdit* edit) const
{
    const Linha* l = linha(edit);
    return l ? l->nome : nullptr;
}

QString PainelFiltros::nomeDe(const QLineEdit* edit) const
{
    const Linha* l = linha(edit);
    return l ? l->nome->text() : QString();
}

void PainelFiltros::mostrarCampo(const QLineEdit* edit, bool visivel)
{
    if (const Linha* l = linha(edit)) {
        l->edit->setVisible(visivel);
        l->rotulo->setVisible(visivel);
        l->nome->setVisible(visivel);
    }
}

QGroupBox* PainelFiltros::criarVinculos(const QString& titulo, const QString& nomeMarcar, QWidget* pai)
{
    auto* grupo = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(grupo);
    m_marcar = new QComboBox(grupo);
    m_marcar->setObjectName(nomeMarcar);
    m_vinculos = new QListWidget(grupo);
    m_vinculos->setObjectName(QStringLiteral("CLBVinculo"));
    l->addWidget(m_marcar);
    l->addWidget(m_vinculos);
    ligarMarcarTodos(m_vinculos, m_marcar);
    return grupo;
}

void PainelFiltros::carregarVinculos(db::Transaction& tx, const TextoVinculo& texto)
{
    ui::carregarVinculos(tx, m_vinculos, texto);
}

QList<std::int64_t> PainelFiltros::vinculosMarcados() const { return ui::vinculosMarcados(m_vinculos); }

} // namespace ui
