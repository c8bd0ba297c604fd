#include "access/Permissoes.h"
#include "access/Login.h"

#include "data/DmCipher.h"
#include "platform/db/Db.h"

#include <QHash>

#include <stdexcept>

namespace acesso {

namespace {
namespace permissoes_impl {

struct ItemDef
{
    const char* codigo;        // nullptr: the item stores no code
    const char* legenda;
    const char* legendaLista;  // nullptr: listed under its own caption
};

// The permission form's items, in the order it offers them: registers,
// closings and operations; reports; utilities, file exports and imports.
const ItemDef kItens[] = {
    {"T2367001", "Cadastro de Lotação", nullptr},
    {"T2367101", "Cadastro de Setores", nullptr},
    {"T2367201", "Cadastro de Fontes de Recursos", nullptr},
    {"T236730", "Manutenção de Proventos", "Folha de Pagamento"},
    {"P7820030", "Cadastro de Funcionários", nullptr},
    {"T2367501", "Cadastro de Cargos", nullptr},
    {"T2367601", "Cadastro de Órgãos", nullptr},
    {"T2367701", "Cadastro de Departamentos", nullptr},
    {"K0694390", "Cadastro de Proventos", nullptr},
    {"T2367901", "Cadastro de Salários Base", nullptr},
    {"T2368001", "Identificação de Entidade", nullptr},
    {"T2368101", "Cadastro de Usuários", nullptr},
    {"T2368201", "Permissões", nullptr},
    {"T2368301", "Cadastro de Distritos", nullptr},
    {"T2368401", "Cadastro de Unidades Orçamentárias", nullptr},
    {"T2368501", "Concessão de Itens Remuneratórios", nullptr},
    {"T2368601", "Cadastro de Vínculos", "Cadastro de Vínculos"},
    {"T2368701", "Cadastro de Níveis Salariais", nullptr},
    {"T2368801", "Cadastro de Férias", nullptr},
    {"T2368901", "Cadastro de Afastamentos", nullptr},
    {"T2369001", "Cadastro de Sub-entidades", nullptr},
    {"T2369002", "Cadastro de Carreiras", nullptr},
    {"T2369004", "Cadastro de Sindicatos", nullptr},
    {"T2369005", "Cadastro de Cursos", nullptr},
    {"T2369006", "Cadastro de Especializações", nullptr},
    {"T2369007", "Cadastro de Itens Remuneratórios", nullptr},
    {"T2369008", "Cadastro de Contas Bancárias", nullptr},
    {"T2369009", "INSS Desc. Previdenciário", nullptr},
    {"T2369010", "INSS Sal. Família", nullptr},
    {"T2369011", "Receita Federal - IRRF", nullptr},
    {"T2369012", "Configurações", nullptr},
    {"T2369013", "Atualizar Scripts", nullptr},
    {"T2369014", "Fechamento de Folha", nullptr},
    {"T2369015", "Reabertura de Folha", nullptr},
    {"T2369020", "Diárias", nullptr},
    {"L0871426", "Cadastro Tempo Serviços", nullptr},
    {"T2369018", "Empréstimos ao servidor", nullptr},
    {"T2369019", "Autônomos", nullptr},
    {"T2369016", "Pagamento Caixa", nullptr},
    {"T2369021", "Cadastro de Classes", nullptr},
    {"T2369022", "Cadastro de Unidades Gestoras", "Cadastro de Unidades Gestoras"},
    {"T2369023", "Alíquotas Patronais (FAP)", nullptr},
    {"R000001S", "Relatório Analítico", nullptr},
    {"R000002S", "Relatório Sintético", nullptr},
    {"R000003S", "Relatório Ficha Funcional", nullptr},
    {"R000004S", "Relatório Ficha Funcional Modelo 1", nullptr},
    {"R000005S", "Relatório Ficha Funcional Modelo 2", nullptr},
    {"R000006S", "Relatório Ficha Financeira", nullptr},
    {"R000007S", "Relatório Personalizado", "Relatório Personalizado"},
    {"R000008S", "Certidão de Tempo de Serviço", "Relatório Certidão de Tempo de Serviço"},
    {"R000009S", "Relatório Boletim de Frequência", nullptr},
    {"R000010S", "Requerimento de Férias", "Relatório Requerimento de Férias"},
    {"R000011S", "Movimentações de funcionários", "Relatório Movimentações de funcionários"},
    {"R000012S", "Grade de Comissionados", "Relatório Grade de Comissionados"},
    {"R000013S", "Múltiplos vínculos", "Relatório Múltiplos vínculos"},
    {"R000014S", "Termo de Responsabilidade de Salário Família", "Relatório Termo de Responsabilidade de Salário Família"},
    {"R000017S", "Relatório Por Lotação", "Relatório Por Lotação"},
    {"R000018S", "Relatório Por Setor", "Relatório Por Setor"},
    {"R000019S", "Relatório Com Agrupamento Flexível", "Relatório Com Agrupamento Flexível"},
    {"R000020S", "Relatório Por Evento", "Relatório Por Evento"},
    {"R000021S", "Relatório GPS", "Relatório GPS"},
    {"R000022S", "Relatório GPM", "Relatório GPM"},
    {"R000023S", "Relatório Pagamento em Banco", "Relatório Pagamento em Banco"},
    {"R000024S", "Relatório Funcionários/Salários", "Relatório Funcionários/Salários"},
    {"R000025S", "Relatório Contracheques Por folha", "Relatório Contracheques Por folha"},
    {"R000026S", "Relatório Contra cheques Por funcionário", "Relatório Contra cheques Por funcionário"},
    {"K396400Q", "Relatório Resumo Analítico", nullptr},
    {"R000028S", "Relatório Resumo Por Órgão", nullptr},
    {"R000029S", "Relatório Resumo Por Setor", nullptr},
    {"R000030S", "Relatório Resumo Por Fonte", nullptr},
    {"R000031S", "Relatório Resumo Por Lotação", nullptr},
    {"R000032S", "Relatório Resumo Anual", nullptr},
    {"R000033S", "Relatório Resumo Resumo Sintético", "Relatório Resumo Sintético"},
    {"R000034S", "Relatório Funcionários c/ Salários Líquidos Negativos", nullptr},
    {"R000035S", "Relatório Inconsistências", nullptr},
    {"R000036S", "Relatório Gráficos", nullptr},
    {"R000037S", "Relatório Importar Funcionários", nullptr},
    {"R000038S", "Relatório Comparativo de folha", nullptr},
    {"R000039S", "Relatório Margem consignável", nullptr},
    {"R000040S", "Relatório Prévia Gastos Férias", nullptr},
    {"R000041S", "Relatório Tetos Orçamentários", nullptr},
    {"R000042S", "Relatório Fechamentos", nullptr},
    {"R000043S", "Relatório Inconsistências do Sim", nullptr},
    {"R000044S", "Relatório Liquidações p/UO (Detalhado)", nullptr},
    {"R000045S", "Relatório Liquidações p/ setor (Detalhado)", nullptr},
    {"R000046S", "Relatório Liquidações p/ setor (Resumido)", nullptr},
    {"R000047S", "Relatório Liquidações p/Lotação (Detalhado)", nullptr},
    {"R000048S", "Relatório Liquidações p/Fonte (Detalhado)", nullptr},
    {"R000049S", "Relatório Recibo de Férias", nullptr},
    {"R000050S", "Relatório Afastamentos", nullptr},
    {"R000051S", "Relatório Previsão de Férias", nullptr},
    {"R000052S", "Relatório Listagens", nullptr},
    {"R000053S", "Relatório Dependentes", nullptr},
    {"R000054S", "Relatório Comparativo de Eventos", nullptr},
    {"R000055S", "Relatório Malas Diretas do Word Contratos", nullptr},
    {"R000056S", "Relatório Malas Diretas do Word Recibo de Pensão Alimentícia", nullptr},
    {"R000057S", "Relatório Malas Diretas do Word Diárias", nullptr},
    {"R000058S", "Relatório Comprovante de Rendimentos", nullptr},
    {"R000059S", "Relatório Planilhas do Excel", nullptr},
    {"R000060S", "Relatório Empréstimos ao Servidor", nullptr},
    {"R000061S", "Relatório Folha Simplificada em Txt", nullptr},
    {"H856948D", "Relatório E-Contas Inconsistências", nullptr},
    {"R000016S", "Relatório de Eventos Personalizado", nullptr},
    {"R000017S", "Relatório da Folha por Lotações", "Relatório Por Lotação"},
    {"R000063S", "Relatório por Vínculos", "Darf"},
    {"R000063S", "Darf", nullptr},
    {"R000064S", "Demonstrativo Nº10", nullptr},
    {"R000065S", "Demonstrativo Nº11", nullptr},
    {"R000066S", "Demonstrativo Nº12", nullptr},
    {"R000067S", "Relatório de Produtividade", nullptr},
    {"R000068S", "Relatório das Tabelas de Impostos", nullptr},
    {"R000070S", "Demonstrativo das Admissões e Contratações de Servidores", nullptr},
    {"R000071S", "Ficha de Frequência Modelo 3", "Críticas do EContas"},
    // Two reports whose commands ask no right: offered, but they store no code.
    {nullptr, "Relatório de Ocorrências", nullptr},
    {nullptr, "Relatório de Autônomos", nullptr},
    {"U000016S", "Contracheque", "Contra cheque"},
    {"U000018S", "Bradesco Pagamento", nullptr},
    {"U000019S", "Bradesco Fidelize", nullptr},
    {"U000020S", "Banco do Estado do Pará Pagamento", nullptr},
    {"U000021S", "HSBC Bank Brasil S.A.Pagamento", nullptr},
    {"U000071S", "Banco da Amazônia Pagamento", nullptr},
    {"U000022S", "SEFIP", nullptr},
    {"U000023S", "Caged", "CAGED"},
    {"U000024S", "Manad", "MANAD"},
    {"U000025S", "Rais", "RAIS"},
    {"U000026S", "Dirf", nullptr},
    {"U000027S", "Cálculo Atuarial", nullptr},
    {"U000028S", "Sistema de Ponto", nullptr},
    {"U000029S", "Contracheques", "Contra cheques"},
    {"U000030S", "Portal da Transparência", nullptr},
    {"U000031S", "Exportar Funcionários", nullptr},
    {"U000032S", "Informações para contabilidade", nullptr},
    {"U000033S", "Comprovante de Rendimentos", "Comprovante de Rendimentosl"},
    {"U000034S", "Informações para previdência municipal", nullptr},
    {"U000035S", "Gerar SIM", nullptr},
    {"U000036S", "Sefip Teste", "Sefip"},
    {"U000037S", "Sagres-PI/PE", nullptr},
    {"U000038S", "Sagres-PB", nullptr},
    {"U000039S", "EContas", nullptr},
    {"U000040S", "SIAI RN", "SIAI/RN"},
    {"U000045S", "Importação dos Dados do Ponto", nullptr},
    {"U000050S", "PrevDent", nullptr},
    {"U000051S", "Importação de Dados", nullptr},
    {"U000052S", "Importar Eventos", nullptr},
    {"U000054S", "Folha de Pagamento", nullptr},
    {"U000055S", "Log de Alterações", nullptr},
    {"U000056S", "Mensagens de Contracheque", nullptr},
    {"U000057S", "Importar/Exportar Informações", nullptr},
    {"U000058S", "Integração Resumos", nullptr},
    {"U000059S", "Integração Folha de Pagamento", nullptr},
    {"U000060S", "Criar/Restaurar Backup", nullptr},
    {"U000061S", "Anexar Base", "Anexar Bases"},
    {"U000062S", "Totalizadores", nullptr},
    {"U000063S", "Layouts de Importação de Eventos", nullptr},
    {"U000064S", "Sobre", nullptr},
    {"U000065S", "Retorno Consignados Banco Brasil", nullptr},
    {"U000007S", "Banco Brasil", "Banco do Brasil Pagamento"},
    {"U000015S", "Pasep/Fopag", nullptr},
    {"U0000011", "Inscrições Pasep", nullptr},
    {"U000008S", "Retorno Pagamento BB", nullptr},
    {"U000009S", "Abertura de Contas/Remessa BB", nullptr},
    {"U000010S", "Abertura de Contas/Retorno BB", nullptr},
    {"U000012S", "Inscrições PIS/PASEP/Retorno BB", nullptr},
    {"U000013S", "Margens Consignadas BB", nullptr},
    {"U000066S", "Margens Consignadas/Retorno BB", nullptr},
    {"U000067S", "Importar Autônomos", nullptr},
};

// Codes that no item stores but that an operator holds through the profile
// "Cliente", with the caption their rows are listed under.
const ItemDef kCodigosSemItem[] = {
    {"U000017S", "Pagamento Caixa", nullptr},
    {"U0000012", "", nullptr},
};

// Where two items store one code, the item a row of that code stands for.
const ItemDef kItemDoCodigo[] = {
    {"R000017S", "Relatório Por Lotação", nullptr},
    {"R000063S", "Darf", nullptr},
};

struct Catalogo
{
    std::vector<ItemPermissao> itens;
    QStringList codigos;
    QHash<QString, QString> legendaLista;
    QHash<QString, int> item;
};

const Catalogo& catalogo()
{
    static const Catalogo c = [] {
        Catalogo c;
        for (const ItemDef& d : kItens) {
            ItemPermissao i;
            i.codigo = d.codigo ? QString::fromLatin1(d.codigo) : QString();
            i.legenda = QString::fromUtf8(d.legenda);
            i.legendaLista = d.legendaLista ? QString::fromUtf8(d.legendaLista) : i.legenda;
            const int index = int(c.itens.size());
            c.itens.push_back(i);
            if (i.codigo.isEmpty())
                continue;
            if (!c.codigos.contains(i.codigo)) {
                c.codigos << i.codigo;
                c.legendaLista.insert(i.codigo, i.legendaLista);
                c.item.insert(i.codigo, index);
            }
        }
        for (const ItemDef& d : kCodigosSemItem) {
            const QString codigo = QString::fromLatin1(d.codigo);
            c.codigos << codigo;
            c.legendaLista.insert(codigo, QString::fromUtf8(d.legenda));
        }
        for (const ItemDef& d : kItemDoCodigo) {
            const QString legenda = QString::fromUtf8(d.legenda);
            for (int i = 0; i < int(c.itens.size()); ++i)
                if (c.itens[std::size_t(i)].legenda == legenda)
                    c.item.insert(QString::fromLatin1(d.codigo), i);
        }
        return c;
    }();
    return c;
}

struct Coluna
{
    const char* nome;
    DmCipher::KeyTriple chave;
    DmCipher::RightWords palavras;
};

// The four right columns in the order of DireitosPermissao.
const Coluna kColunas[4] = {
    {"LER_TABELA", DmCipher::Keys::ReadRight, DmCipher::Words::Read},
    {"INSERIR_TABELA", DmCipher::Keys::InsertRight, DmCipher::Words::Insert},
    {"ALTERAR_TABELA", DmCipher::Keys::AlterRight, DmCipher::Words::Alter},
    {"EXCLUIR_TABELA", DmCipher::Keys::DeleteRight, DmCipher::Words::Delete},
};

QByteArray cifraCodigo(const QString& codigo)
{
    return DmCipher::EncryptSTR(codigo.toLatin1(), DmCipher::Keys::FormCode);
}

QByteArray cifraDireito(const Coluna& c, bool concedido)
{
    return DmCipher::EncryptSTR(QByteArray(concedido ? c.palavras.granted : c.palavras.refused), c.chave);
}

LinhaPermissao::Flag leDireito(const Coluna& c, const QByteArray& guardado)
{
    const QByteArray palavra = DmCipher::DecryptSTR(guardado, c.chave);
    if (palavra == c.palavras.granted)
        return LinhaPermissao::Flag::Granted;
    if (palavra == c.palavras.refused)
        return LinhaPermissao::Flag::Refused;
    return LinhaPermissao::Flag::Unreadable;
}

LinhaPermissao linhaDe(const db::Query& q)
{
    LinhaPermissao l;
    l.codigo = QString::fromLatin1(DmCipher::DecryptSTR(q.value(QStringLiteral("NOME_TABELA")).toBytes(),
                                                        DmCipher::Keys::FormCode));
    LinhaPermissao::Flag* flags[4] = {&l.ler, &l.inserir, &l.alterar, &l.excluir};
    for (int i = 0; i < 4; ++i)
        *flags[i] = leDireito(kColunas[i], q.value(QString::fromLatin1(kColunas[i].nome)).toBytes());
    return l;
}

void validaChave(const QString& operador, const QString& codigo)
{
    if (operador.isEmpty() || operador.size() > kOperatorNameWidth)
        throw std::invalid_argument("Operador inválido para a permissão.");
    if (codigo.isEmpty() || codigo.size() > kFormCodeWidth)
        throw std::invalid_argument("Código de permissão inválido.");
}

void bindDireitos(db::Query& q, const DireitosPermissao& d)
{
    const bool valores[4] = {d.ler, d.inserir, d.alterar, d.excluir};
    const char* params[4] = {"LER", "INSERIR", "ALTERAR", "EXCLUIR"};
    for (int i = 0; i < 4; ++i)
        q.bind(QString::fromLatin1(params[i]), cifraDireito(kColunas[i], valores[i]));
}

const QString kInsertLinha = QStringLiteral(
    "INSERT INTO USUARIO_TABELA (NOME_USUARIO, NOME_TABELA, LER_TABELA, INSERIR_TABELA, ALTERAR_TABELA, "
    "EXCLUIR_TABELA) VALUES (:NOME, :CODIGO, :LER, :INSERIR, :ALTERAR, :EXCLUIR)");

// Commits the change retaining, or rolls it back (retaining) and rethrows.
template <typename Work>
auto umaMudanca(db::Transaction& tx, Work&& work)
{
    try {
        auto r = work();
        tx.commitRetaining();
        return r;
    } catch (...) {
        if (tx.isActive())
            tx.rollbackRetaining();
        throw;
    }
}

} // namespace permissoes_impl
} // namespace

const std::vector<ItemPermissao>& itensPermissao()
{
    return permissoes_impl::catalogo().itens;
}

const QStringList& codigosPermissao()
{
    return permissoes_impl::catalogo().codigos;
}

QStringList codigosPerfilCliente()
{
    QStringList c = codigosPermissao();
    c.removeAll(kCodigoUsuarios);
    c.removeAll(kCodigoPermissoes);
    return c;
}

QString legendaListaDoCodigo(const QString& codigo)
{
    const auto& c = permissoes_impl::catalogo();
    const auto it = c.legendaLista.constFind(codigo);
    return it == c.legendaLista.constEnd() ? codigo : *it;
}

int itemDoCodigo(const QString& codigo)
{
    return permissoes_impl::catalogo().item.value(codigo, -1);
}

std::vector<LinhaPermissao> Permissoes::linhas(const QString& operador)
{
    std::vector<LinhaPermissao> out;
    if (operador.size() > kOperatorNameWidth)
        return out;
    db::Query q(m_tx, QStringLiteral("SELECT * FROM USUARIO_TABELA WHERE NOME_USUARIO = :NOME"));
    q.bind(QStringLiteral("NOME"), operador);
    q.execute();
    while (q.next())
        out.push_back(permissoes_impl::linhaDe(q));
    return out;
}

std::optional<LinhaPermissao> Permissoes::linha(const QString& operador, const QString& codigo)
{
    if (operador.size() > kOperatorNameWidth || codigo.size() > kFormCodeWidth)
        return std::nullopt;
    db::Query q(m_tx, QStringLiteral("SELECT * FROM USUARIO_TABELA WHERE NOME_USUARIO = :NOME AND NOME_TABELA = :CODIGO"));
    q.bind(QStringLiteral("NOME"), operador);
    q.bind(QStringLiteral("CODIGO"), permissoes_impl::cifraCodigo(codigo));
    q.execute();
    if (!q.next())
        return std::nullopt;
    LinhaPermissao l = permissoes_impl::linhaDe(q);
    q.close();
    return l;
}

void Permissoes::inserirLinha(const QString& operador, const QString& codigo, const DireitosPermissao& direitos)
{
    permissoes_impl::validaChave(operador, codigo);
    db::Query q(m_tx, permissoes_impl::kInsertLinha);
    q.bind(QStringLiteral("NOME"), operador);
    q.bind(QStringLiteral("CODIGO"), permissoes_impl::cifraCodigo(codigo));
    permissoes_impl::bindDireitos(q, direitos);
    q.executeUpdate();
}

void Permissoes::gravar(const QString& operador, const QString& codigoAnterior, const QString& codigo,
                        const DireitosPermissao& direitos)
{
    permissoes_impl::validaChave(operador, codigo);
    permissoes_impl::umaMudanca(m_tx, [&] {
        if (codigoAnterior.isEmpty()) {
            inserirLinha(operador, codigo, direitos);
            return true;
        }
        permissoes_impl::validaChave(operador, codigoAnterior);
        db::Query q(m_tx, QStringLiteral(
            "UPDATE USUARIO_TABELA SET NOME_TABELA = :CODIGO, LER_TABELA = :LER, INSERIR_TABELA = :INSERIR, "
            "ALTERAR_TABELA = :ALTERAR, EXCLUIR_TABELA = :EXCLUIR "
            "WHERE NOME_USUARIO = :NOME AND NOME_TABELA = :ANTERIOR"));
        q.bind(QStringLiteral("NOME"), operador);
        q.bind(QStringLiteral("ANTERIOR"), permissoes_impl::cifraCodigo(codigoAnterior));
        q.bind(QStringLiteral("CODIGO"), permissoes_impl::cifraCodigo(codigo));
        permissoes_impl::bindDireitos(q, direitos);
        if (q.executeUpdate() != 1)
            throw std::invalid_argument("A permissão a alterar não existe mais.");
        return true;
    });
}

bool Permissoes::excluir(const QString& operador, const QString& codigo)
{
    if (operador.isEmpty() || operador.size() > kOperatorNameWidth || codigo.size() > kFormCodeWidth)
        return false;
    return permissoes_impl::umaMudanca(m_tx, [&] {
        const std::int64_t n = m_tx.execute(
            QStringLiteral("DELETE FROM USUARIO_TABELA WHERE NOME_USUARIO = :NOME AND NOME_TABELA = :CODIGO"),
            {{QStringLiteral("NOME"), operador}, {QStringLiteral("CODIGO"), permissoes_impl::cifraCodigo(codigo)}});
        return n > 0;
    });
}

void Permissoes::concederPerfilCliente(const QString& operador, const QString& criador)
{
    permissoes_impl::validaChave(operador, kCodigoUsuarios);
    // Nobody hands out a right he does not hold: the reserved operator holds
    // them all; anyone else passes on, code by code, only the rights of his
    // own rows. A code on which he holds nothing gets no row.
    const bool tudo = criador == kReservedOperator;
    QHash<QString, DireitosPermissao> doCriador;
    if (!tudo && !criador.isEmpty())
        for (const LinhaPermissao& l : linhas(criador))
            doCriador.insert(l.codigo, l.direitos());
    // One statement, run once per code.
    db::Query q(m_tx, permissoes_impl::kInsertLinha);
    q.bind(QStringLiteral("NOME"), operador);
    for (const QString& codigo : codigosPerfilCliente()) {
        const DireitosPermissao d = tudo ? DireitosPermissao::todos() : doCriador.value(codigo);
        if (d == DireitosPermissao{})
            continue;
        permissoes_impl::bindDireitos(q, d);
        q.bind(QStringLiteral("CODIGO"), permissoes_impl::cifraCodigo(codigo));
        q.executeUpdate();
    }
}

int Permissoes::excluirTodas(const QString& operador)
{
    if (operador.isEmpty() || operador.size() > kOperatorNameWidth)
        return 0;
    return int(m_tx.execute(QStringLiteral("DELETE FROM USUARIO_TABELA WHERE NOME_USUARIO = :NOME"),
                            {{QStringLiteral("NOME"), operador}}));
}

} // namespace acesso
