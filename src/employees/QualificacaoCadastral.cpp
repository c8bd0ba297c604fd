#include "employees/QualificacaoCadastral.h"

#include "platform/db/Db.h"
#include "platform/system/Cp1252.h"
#include "platform/system/PrivateFile.h"
#include "platform/textfile/Reader.h"

#include <QStringList>

namespace employees {

QString linhaQualificacao(const QString& cpf, const QString& nis, const QString& nome, const QDate& nascimento)
{
    return cpf.rightJustified(11, QLatin1Char('0')) + QLatin1Char(';') + nis.rightJustified(11, QLatin1Char('0'))
           + QLatin1Char(';') + nome + QLatin1Char(';')
           + (nascimento.isValid() ? nascimento.toString(QStringLiteral("ddMMyyyy")) : QString());
}

std::optional<int> escreverQualificacao(db::Transaction& tx, const QString& ano, const QString& mes,
                                        const QString& arquivo, QString* erro,
                                        const std::function<void(int, int)>& progresso)
{
    QStringList linhas;
    if (!mes.trimmed().isEmpty()) {
        db::Query q(tx, QStringLiteral(
            "SELECT FUNC.CPF, FUNC.PIS_PASEP, FUNC.NOME, FUNC.DATANASC FROM FUNCIONARIO FUNC WHERE EXISTS "
            "(SELECT 1 FROM FOLHA F WHERE F.CD_FUNCIONA = FUNC.MATRICULA AND F.ANO_REF = :ANO AND F.MES_REF = :MES) "
            "ORDER BY FUNC.NOME"));
        q.bind(QStringLiteral("ANO"), db::Value(ano));
        q.bind(QStringLiteral("MES"), db::Value(mes));
        q.execute();
        auto texto = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
        while (q.next())
            linhas << linhaQualificacao(texto(0).trimmed(), texto(1).trimmed(), texto(2),
                                        q.value(3).isNull() ? QDate() : q.value(3).toDate());
    }
    sys::PrivateSaveFile f(arquivo);
    const auto falha = [&]() -> std::optional<int> {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo);
        return std::nullopt;
    };
    if (!f.open(QIODevice::WriteOnly) || !sys::makePrivate(f))
        return falha();
    const int total = int(linhas.size());
    for (int i = 0; i < total; ++i) {
        const QByteArray bytes = sys::toCp1252(linhas[i]) + "\r\n";
        if (f.write(bytes) != bytes.size())
            return falha();
        if (progresso)
            progresso(i + 1, total);
    }
    if (!f.commit())
        return falha();
    return total;
}

std::optional<QString> mensagemQualificacao(int campo, const QString& valor)
{
    static const char* const kMensagens[] = {
        "NIS inválido",
        "CPF inválido",
        "NOME inválido",
        "Data de Nascimento inválida",
        "NIS inconsistente",
        "Data de Nascimento informada diverge da existente no CNIS",
        "NIS com óbito no CNIS",
        "CPF informado diverge do existente no CNIS",
        "CPF não preenchido no CNIS",
        "CPF informado não consta o Cadastro CPF",
        "CPF informado NULO no Cadastro CPF",
        "CPF informado CANCELADO no Cadastro CPF",
        "CPF informado SUSPENSO no Cadastro CPF",
        "Data de Nascimento informada diverge da existente no Cadastro CPF",
        "NOME informado diverge do existente no Cadastro CPF. Obs: Informa o nome que consta no CPF.",
        "Procurar Conveniadas da RFB: Correios, Banco do Brasil ",
    };
    if (campo >= 4 && campo <= 19)
        return QString::fromUtf8(kMensagens[campo - 4]);
    if (campo == 20) {
        bool ok = false;
        const int v = valor.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        switch (v) {
        case 1: return QStringLiteral("Atualizar NIS no INSS – Ligar 135 para agendar atendimento;");
        case 2:
            return QStringLiteral("Atualizar o Cadastro NIS da CAIXA – Utilizar Cadastro NIS Empresa pelo "
                                  "Conectividade Social ou uma agência da CAIXA;");
        case 3: return QStringLiteral("Atualizar o Cadastro NIS em uma agência do Banco do Brasil.");
        default: return QString();
        }
    }
    return QString();
}

std::vector<InconsistenciaCadastral> lerArquivoRetornoQualificacao(const QString& caminho, QString* erro,
                                                                   const std::function<void(int, int)>& progresso)
{
    QByteArray bytes;
    try {
        bytes = textfile::readWholeFile(caminho, kMaxBytesRetornoQualificacao);
    } catch (const textfile::Error& e) {
        if (erro)
            *erro = e.message();
        return {};
    }
    return lerRetornoQualificacao(sys::fromCp1252(bytes), erro, progresso);
}

std::vector<InconsistenciaCadastral> lerRetornoQualificacao(const QString& texto, QString* erro,
                                                            const std::function<void(int, int)>& progresso)
{
    std::vector<InconsistenciaCadastral> achados;
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    const int total = int(linhas.size());
    for (int i = 0; i < total; ++i) {
        if (progresso)
            progresso(i + 1, total);
        if (i < 2 || i >= total - 2)
            continue;
        QString linha = linhas[i];
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        const QStringList campos = linha.split(QLatin1Char(';'));
        if (campos.size() < 5)
            continue;
        for (int c = 4; c < campos.size(); ++c) {
            if (campos[c] < QLatin1String("1"))
                continue;
            const auto msg = mensagemQualificacao(c, campos[c]);
            if (!msg) {
                if (erro)
                    *erro = QStringLiteral("Linha %1 do retorno: o campo 20 (\"%2\") não é um número inteiro.")
                                .arg(i + 1)
                                .arg(campos[c]);
                return achados;
            }
            achados.push_back({campos[0], campos[1], campos[2], *msg});
        }
    }
    return achados;
}

} // namespace employees
