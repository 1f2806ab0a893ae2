<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>ArmPanel</name>
    <message>
        <source>Controle do Braço</source>
        <translation>Arm control</translation>
    </message>
    <message>
        <source>Controle da Garra</source>
        <translation>Gripper control</translation>
    </message>
</context>
<context>
    <name>BuzzerNote</name>
    <message>
        <source>(1)DÓ</source>
        <translation>(1)C</translation>
    </message>
    <message>
        <source>(1)DÓ#</source>
        <translation>(1)C#</translation>
    </message>
    <message>
        <source>(1)RÉ</source>
        <translation>(1)D</translation>
    </message>
    <message>
        <source>(1)RÉ#</source>
        <translation>(1)D#</translation>
    </message>
    <message>
        <source>(1)MI</source>
        <translation>(1)E</translation>
    </message>
    <message>
        <source>(1)FÁ</source>
        <translation>(1)F</translation>
    </message>
    <message>
        <source>(1)FÁ#</source>
        <translation>(1)F#</translation>
    </message>
    <message>
        <source>(1)SOL</source>
        <translation>(1)G</translation>
    </message>
    <message>
        <source>(1)SOL#</source>
        <translation>(1)G#</translation>
    </message>
    <message>
        <source>(1)LÁ</source>
        <translation>(1)A</translation>
    </message>
    <message>
        <source>(1)LÁ#</source>
        <translation>(1)A#</translation>
    </message>
    <message>
        <source>(1)SI</source>
        <translation>(1)B</translation>
    </message>
    <message>
        <source>(2)DÓ</source>
        <translation>(2)C</translation>
    </message>
    <message>
        <source>(2)DÓ#</source>
        <translation>(2)C#</translation>
    </message>
    <message>
        <source>(2)RÉ</source>
        <translation>(2)D</translation>
    </message>
    <message>
        <source>(2)RÉ#</source>
        <translation>(2)D#</translation>
    </message>
    <message>
        <source>(2)MI</source>
        <translation>(2)E</translation>
    </message>
    <message>
        <source>(2)FÁ</source>
        <translation>(2)F</translation>
    </message>
    <message>
        <source>(2)FÁ#</source>
        <translation>(2)F#</translation>
    </message>
    <message>
        <source>(2)SOL</source>
        <translation>(2)G</translation>
    </message>
    <message>
        <source>(2)SOL#</source>
        <translation>(2)G#</translation>
    </message>
    <message>
        <source>(2)LÁ</source>
        <translation>(2)A</translation>
    </message>
    <message>
        <source>(2)LÁ#</source>
        <translation>(2)A#</translation>
    </message>
    <message>
        <source>(2)SI</source>
        <translation>(2)B</translation>
    </message>
</context>
<context>
    <name>CarDrive</name>
    <message>
        <source>PARADO</source>
        <translation>STOPPED</translation>
    </message>
    <message>
        <source>TRAS</source>
        <translation>BACKWARD</translation>
    </message>
    <message>
        <source>FRENTE</source>
        <translation>FORWARD</translation>
    </message>
    <message>
        <source>TRAS_ESQUERDA</source>
        <translation>BACKWARD_LEFT</translation>
    </message>
    <message>
        <source>TRAS_DIREITA</source>
        <translation>BACKWARD_RIGHT</translation>
    </message>
    <message>
        <source>FRENTE_ESQUERDA</source>
        <translation>FORWARD_LEFT</translation>
    </message>
    <message>
        <source>FRENTE_DIREITA</source>
        <translation>FORWARD_RIGHT</translation>
    </message>
</context>
<context>
    <name>ConfirmBox</name>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Excluir</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>DrivePad</name>
    <message>
        <source>FE</source>
        <translation>FL</translation>
    </message>
    <message>
        <source>Frente esquerda</source>
        <translation>Forward left</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>Frente</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>FD</source>
        <translation>FR</translation>
    </message>
    <message>
        <source>Frente direita</source>
        <translation>Forward right</translation>
    </message>
    <message>
        <source>TE</source>
        <translation>BL</translation>
    </message>
    <message>
        <source>Trás esquerda</source>
        <translation>Backward left</translation>
    </message>
    <message>
        <source>T</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Trás</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>TD</source>
        <translation>BR</translation>
    </message>
    <message>
        <source>Trás direita</source>
        <translation>Backward right</translation>
    </message>
    <message>
        <source>Curva</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation>Speed</translation>
    </message>
</context>
<context>
    <name>FirmwareWindow</name>
    <message>
        <source>Registro</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Porta serial</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Fechar a porta serial</source>
        <translation>Close the serial port</translation>
    </message>
    <message>
        <source>Abrir a porta serial</source>
        <translation>Open the serial port</translation>
    </message>
    <message>
        <source>Aguarde</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Progresso da gravação</source>
        <translation>Write progress</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Continuar gravando</source>
        <translation>Keep writing</translation>
    </message>
    <message>
        <source>Interromper</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>HeaderBackButton</name>
    <message>
        <source>Voltar</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>KitEndpoint</name>
    <message>
        <source>erro de socket %1</source>
        <translation>socket error %1</translation>
    </message>
    <message>
        <source>endereço vazio</source>
        <translation>empty address</translation>
    </message>
    <message>
        <source>o kit só fala IPv4</source>
        <translation>the kit speaks IPv4 only</translation>
    </message>
    <message>
        <source>não é um endereço IPv4 nem um nome de máquina</source>
        <translation>neither an IPv4 address nor a host name</translation>
    </message>
    <message>
        <source>o nome não tem endereço IPv4</source>
        <translation>the name has no IPv4 address</translation>
    </message>
    <message>
        <source>nome desconhecido</source>
        <translation>unknown name</translation>
    </message>
    <message>
        <source>endereço do kit não encontrado: %1 (%2)</source>
        <translation>kit address not found: %1 (%2)</translation>
    </message>
    <message>
        <source>endereço do kit inválido: %1 (%2)</source>
        <translation>invalid kit address: %1 (%2)</translation>
    </message>
    <message>
        <source>porta do kit inválida: 0</source>
        <translation>invalid kit port: 0</translation>
    </message>
    <message>
        <source>endereço do kit não é IPv4: %1</source>
        <translation>the kit address is not IPv4: %1</translation>
    </message>
    <message>
        <source>rede indisponível</source>
        <translation>network unavailable</translation>
    </message>
    <message>
        <source>não foi possível criar o socket: %1</source>
        <translation>could not create the socket: %1</translation>
    </message>
    <message>
        <source>permissão de broadcast recusada: %1</source>
        <translation>broadcast permission refused: %1</translation>
    </message>
    <message>
        <source>não foi possível usar a porta local %1: %2</source>
        <translation>could not use local port %1: %2</translation>
    </message>
</context>
<context>
    <name>LabDeleteButton</name>
    <message>
        <source>Excluir</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>LabEventsPage</name>
    <message>
        <source>Laboratório de Beep&apos;s</source>
        <translation>Beep lab</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Tempo do beep</source>
        <translation>Beep time</translation>
    </message>
    <message>
        <source>Som</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Som do beep</source>
        <translation>Beep sound</translation>
    </message>
    <message>
        <source>Laboratório de LEDS</source>
        <translation>LED lab</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>Cor do LED</source>
        <translation>LED colour</translation>
    </message>
    <message>
        <source>Tempo do LED</source>
        <translation>LED time</translation>
    </message>
    <message>
        <source>Pisca</source>
        <translation>Blink</translation>
    </message>
    <message>
        <source>Pisca do LED</source>
        <translation>LED blink</translation>
    </message>
    <message>
        <source>Movimento</source>
        <translation>Movement</translation>
    </message>
    <message>
        <source>Movimento do carro</source>
        <translation>Car movement</translation>
    </message>
    <message>
        <source>Tempo do movimento</source>
        <translation>Movement time</translation>
    </message>
    <message>
        <source>Unidades de %1 s; à direita, quanto o carro anda</source>
        <translation>Units of %1 s; on the right, how long the car moves</translation>
    </message>
    <message>
        <source>1 unidade = %1 s. O carro anda o tempo à direita.</source>
        <translation>1 unit = %1 s. The car moves for the time on the right.</translation>
    </message>
    <message>
        <source>Curva</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>PLAY</source>
        <translation>PLAY</translation>
    </message>
    <message>
        <source>LOOP ON</source>
        <translation>LOOP ON</translation>
    </message>
    <message>
        <source>LOOP OFF</source>
        <translation>LOOP OFF</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source> (tocando)</source>
        <translation> (playing)</translation>
    </message>
    <message>
        <source>Adicionar evento</source>
        <translation>Add event</translation>
    </message>
    <message>
        <source>Adicionar</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>LabFileDialogs</name>
    <message>
        <source>Exportar arquivo de laboratório</source>
        <translation>Export lab file</translation>
    </message>
    <message>
        <source>Laboratório Zentrik (*.zlab)</source>
        <translation>Zentrik lab (*.zlab)</translation>
    </message>
    <message>
        <source>Importar arquivos de laboratório</source>
        <translation>Import lab files</translation>
    </message>
</context>
<context>
    <name>LabFileFormat</name>
    <message>
        <source>nulo</source>
        <translation>null</translation>
    </message>
    <message>
        <source>verdadeiro/falso</source>
        <translation>true/false</translation>
    </message>
    <message>
        <source>o texto &quot;%1&quot;</source>
        <translation>the text &quot;%1&quot;</translation>
    </message>
    <message>
        <source>uma lista</source>
        <translation>a list</translation>
    </message>
    <message>
        <source>um objeto</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>indefinido</source>
        <translation>undefined</translation>
    </message>
    <message>
        <source>o arquivo está incompleto (termina antes do fim do conteúdo)</source>
        <translation>the file is incomplete (it ends before the end of its content)</translation>
    </message>
    <message>
        <source>o conteúdo não é JSON válido (erro na posição %1)</source>
        <translation>the content is not valid JSON (error at position %1)</translation>
    </message>
    <message>
        <source>o evento %1 não é um objeto JSON</source>
        <translation>event %1 is not a JSON object</translation>
    </message>
    <message>
        <source>o evento %1 tem o campo &quot;%2&quot;, que não existe neste laboratório (os campos são %3)</source>
        <translation>event %1 has the field &quot;%2&quot;, which this lab does not have (the fields are %3)</translation>
    </message>
    <message>
        <source>falta o campo &quot;%1&quot; no evento %2</source>
        <translation>the field &quot;%1&quot; is missing in event %2</translation>
    </message>
    <message>
        <source>o campo &quot;%1&quot; do evento %2 não é um número inteiro (é %3)</source>
        <translation>the field &quot;%1&quot; of event %2 is not a whole number (it is %3)</translation>
    </message>
    <message>
        <source>o campo &quot;%1&quot; do evento %2 vale %3, fora do intervalo de %4 a %5</source>
        <translation>the field &quot;%1&quot; of event %2 is %3, outside the range %4 to %5</translation>
    </message>
    <message>
        <source>o nome tem %1 caracteres; o limite é %2</source>
        <translation>the name has %1 characters; the limit is %2</translation>
    </message>
    <message>
        <source>o nome tem um caractere de controle (código %1)</source>
        <translation>the name has a control character (code %1)</translation>
    </message>
    <message>
        <source>o arquivo tem mais de %1 bytes, o limite</source>
        <translation>the file has more than %1 bytes, the limit</translation>
    </message>
    <message>
        <source>o arquivo está vazio</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>não é um arquivo de laboratório do Zentrik (falta &quot;format&quot;: &quot;%1&quot;)</source>
        <translation>not a Zentrik lab file (&quot;format&quot;: &quot;%1&quot; is missing)</translation>
    </message>
    <message>
        <source>o campo &quot;%1&quot; não faz parte do formato</source>
        <translation>the field &quot;%1&quot; is not part of the format</translation>
    </message>
    <message>
        <source>a versão do formato (&quot;version&quot;) falta ou não é um número inteiro positivo</source>
        <translation>the format version (&quot;version&quot;) is missing or not a positive whole number</translation>
    </message>
    <message>
        <source>o arquivo é da versão %1 do formato, e este programa lê até a versão %2; atualize o Zentrik</source>
        <translation>the file is in version %1 of the format, and this program reads up to version %2; update Zentrik</translation>
    </message>
    <message>
        <source>falta o tipo de laboratório (&quot;kind&quot;): &quot;led&quot;, &quot;buzzer&quot; ou &quot;progcar&quot;</source>
        <translation>the lab kind (&quot;kind&quot;) is missing: &quot;led&quot;, &quot;buzzer&quot; or &quot;progcar&quot;</translation>
    </message>
    <message>
        <source>o tipo de laboratório (&quot;kind&quot;) é %1; deve ser &quot;led&quot;, &quot;buzzer&quot; ou &quot;progcar&quot;</source>
        <translation>the lab kind (&quot;kind&quot;) is %1; it must be &quot;led&quot;, &quot;buzzer&quot; or &quot;progcar&quot;</translation>
    </message>
    <message>
        <source>o nome (&quot;name&quot;) falta ou não é um texto</source>
        <translation>the name (&quot;name&quot;) is missing or not a text</translation>
    </message>
    <message>
        <source>a lista de eventos (&quot;events&quot;) falta ou não é uma lista</source>
        <translation>the list of events (&quot;events&quot;) is missing or not a list</translation>
    </message>
    <message>
        <source>o arquivo tem %1 eventos; o limite é %2</source>
        <translation>the file has %1 events; the limit is %2</translation>
    </message>
    <message>
        <source>não foi possível abrir o arquivo (%1)</source>
        <translation>could not open the file (%1)</translation>
    </message>
    <message>
        <source>não foi possível ler o arquivo (%1)</source>
        <translation>could not read the file (%1)</translation>
    </message>
</context>
<context>
    <name>LabFileImport</name>
    <message>
        <source>Não foi possível importar &quot;%1&quot;: %2.</source>
        <translation>Could not import &quot;%1&quot;: %2.</translation>
    </message>
</context>
<context>
    <name>LabFileMenu</name>
    <message>
        <source>Exportar...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Duplicar</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Renomear</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>LabFileMenuButton</name>
    <message>
        <source>Ações do arquivo</source>
        <translation>File actions</translation>
    </message>
</context>
<context>
    <name>LabFileStore</name>
    <message>
        <source>O arquivo de laboratório não existe mais.</source>
        <translation>The lab file no longer exists.</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; não pertence a nenhum laboratório.</source>
        <translation>The file &quot;%1&quot; belongs to no lab.</translation>
    </message>
    <message>
        <source>Não foi possível criar arquivo.</source>
        <translation>Could not create the file.</translation>
    </message>
    <message>
        <source>O nome não pode ficar vazio.</source>
        <translation>The name cannot be empty.</translation>
    </message>
    <message>
        <source>Já existe um arquivo chamado &quot;%1&quot; neste laboratório.</source>
        <translation>This lab already has a file called &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>LabFilesHeader</name>
    <message>
        <source>Arquivos</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Importar...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Importar arquivos de laboratório</source>
        <translation>Import lab files</translation>
    </message>
</context>
<context>
    <name>LabFilesPage</name>
    <message>
        <source>ARQUIVOS</source>
        <translation>FILES</translation>
    </message>
    <message>
        <source>Nenhum arquivo</source>
        <translation>No files</translation>
    </message>
    <message>
        <source>Adicionar arquivo</source>
        <translation>Add file</translation>
    </message>
    <message>
        <source>Nome do arquivo</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Adicionar</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>LabImportCommand</name>
    <message>
        <source>Nenhum arquivo para importar: zentrik --import-lab ARQUIVO.zlab...</source>
        <translation>No file to import: zentrik --import-lab FILE.zlab...</translation>
    </message>
    <message>
        <source>Nada foi importado: %1</source>
        <translation>Nothing was imported: %1</translation>
    </message>
    <message>
        <source>Importado: &quot;%1&quot; em %2 como &quot;%3&quot;.</source>
        <translation>Imported: &quot;%1&quot; into %2 as &quot;%3&quot;.</translation>
    </message>
</context>
<context>
    <name>LabPlayButton</name>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>LabRecordButton</name>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Gravar</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Parar a gravação e guardar os movimentos</source>
        <translation>Stop recording and keep the moves</translation>
    </message>
    <message>
        <source>Gravar os movimentos dirigidos com o controle ou as setas</source>
        <translation>Record the moves driven with the pad or the arrow keys</translation>
    </message>
</context>
<context>
    <name>LabRecordingStrip</name>
    <message>
        <source>1 movimento</source>
        <translation>1 move</translation>
    </message>
    <message>
        <source>%1 movimentos</source>
        <translation>%1 moves</translation>
    </message>
    <message>
        <source>Gravando %1, %2</source>
        <translation>Recording %1, %2</translation>
    </message>
    <message>
        <source>Gravando  %1</source>
        <translation>Recording  %1</translation>
    </message>
</context>
<context>
    <name>LoadingOverlay</name>
    <message>
        <source>Carregando</source>
        <translation>Loading</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Versão: %1</source>
        <translation>Version: %1</translation>
    </message>
</context>
<context>
    <name>MenuRows</name>
    <message>
        <source>EXPLORADOR</source>
        <translation>EXPLORER</translation>
    </message>
    <message>
        <source>INTELIGENTE</source>
        <translation>SMART</translation>
    </message>
    <message>
        <source>SUMO</source>
        <translation>SUMO</translation>
    </message>
    <message>
        <source>SEGUIDOR DE LINHA</source>
        <translation>LINE FOLLOWER</translation>
    </message>
    <message>
        <source>SEGUIDOR DE LUZ</source>
        <translation>LIGHT FOLLOWER</translation>
    </message>
    <message>
        <source>LAB MOTOR</source>
        <translation>MOTOR LAB</translation>
    </message>
    <message>
        <source>LAB BUZZER</source>
        <translation>BUZZER LAB</translation>
    </message>
    <message>
        <source>LAB LED</source>
        <translation>LED LAB</translation>
    </message>
    <message>
        <source>LAB PROG CAR</source>
        <translation>PROGRAMMED CAR LAB</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MotorSpeedPanel</name>
    <message>
        <source>Velocidade do Motor</source>
        <translation>Motor speed</translation>
    </message>
</context>
<context>
    <name>NetworkReport</name>
    <message>
        <source>sim</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>não</source>
        <translation>no</translation>
    </message>
    <message>
        <source>não foi possível determinar</source>
        <translation>could not be determined</translation>
    </message>
    <message>
        <source>Rede Wi-Fi: %1
</source>
        <translation>Wi-Fi network: %1
</translation>
    </message>
    <message>
        <source>(nenhuma)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>(desconhecida)</source>
        <translation>(unknown)</translation>
    </message>
    <message>
        <source>Endereço IPv4: %1
</source>
        <translation>IPv4 address: %1
</translation>
    </message>
    <message>
        <source>(nenhum)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Endereço MAC: %1
</source>
        <translation>MAC address: %1
</translation>
    </message>
    <message>
        <source>(desconhecido)</source>
        <translation>(unknown)</translation>
    </message>
    <message>
        <source>Rede de um Zentrik: %1
</source>
        <translation>Zentrik kit network: %1
</translation>
    </message>
    <message>
        <source>Rede ZLINK: %1
</source>
        <translation>ZLINK network: %1
</translation>
    </message>
    <message>
        <source>Internet: %1 (%2)
</source>
        <translation>Internet: %1 (%2)
</translation>
    </message>
    <message>
        <source>Sem o serviço de rede do sistema o programa não reconhece a rede do kit.
</source>
        <translation>Without the system&apos;s network service the program cannot recognise the kit&apos;s network.
</translation>
    </message>
    <message>
        <source>Internet: %1
</source>
        <translation>Internet: %1
</translation>
    </message>
    <message>
        <source>Conecte o PC à rede Wi-Fi do kit (nome começando por ZTRIK).
</source>
        <translation>Connect the PC to the kit&apos;s Wi-Fi network (its name begins with ZTRIK).
</translation>
    </message>
</context>
<context>
    <name>SideStrip</name>
    <message>
        <source>Voltar</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Porta inválida para %1: %2</source>
        <translation>Invalid port for %1: %2</translation>
    </message>
    <message>
        <source>Zentrik: programa companheiro dos kits de robótica Zentrik.</source>
        <translation>Zentrik: companion program of the Zentrik robotics kits.</translation>
    </message>
    <message>
        <source>Pasta de trabalho (padrão: a pasta atual).</source>
        <translation>Work folder (default: the current folder).</translation>
    </message>
    <message>
        <source>pasta</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>Usa como pasta de trabalho a pasta de dados do usuário (como o menu do sistema abre o programa).</source>
        <translation>Uses the user&apos;s data folder as the work folder (as the system menu starts the program).</translation>
    </message>
    <message>
        <source>Endereço do kit (padrão 192.168.4.1).</source>
        <translation>The kit&apos;s address (default 192.168.4.1).</translation>
    </message>
    <message>
        <source>endereço</source>
        <translation>address</translation>
    </message>
    <message>
        <source>Porta UDP do kit (padrão 1025).</source>
        <translation>The kit&apos;s UDP port (default 1025).</translation>
    </message>
    <message>
        <source>porta</source>
        <translation>port</translation>
    </message>
    <message>
        <source>Porta UDP local (padrão 1025; 0 = qualquer).</source>
        <translation>Local UDP port (default 1025; 0 = any).</translation>
    </message>
    <message>
        <source>Estilo: desktop, android ou ios.</source>
        <translation>Style: desktop, android or ios.</translation>
    </message>
    <message>
        <source>estilo</source>
        <translation>style</translation>
    </message>
    <message>
        <source>Mostra o estado da rede e sai.</source>
        <translation>Shows the state of the network and exits.</translation>
    </message>
    <message>
        <source>Salva uma imagem da janela e sai.</source>
        <translation>Saves a picture of the window and exits.</translation>
    </message>
    <message>
        <source>arquivo</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Abre esta linha do menu ao iniciar (0 a 8).</source>
        <translation>Opens this menu row at start (0 to 8).</translation>
    </message>
    <message>
        <source>linha</source>
        <translation>row</translation>
    </message>
    <message>
        <source>Liga o carro depois de abrir a linha.</source>
        <translation>Switches the car on after opening the row.</translation>
    </message>
    <message>
        <source>Num laboratório, abre o arquivo desta posição da lista (0 = o primeiro).</source>
        <translation>In a lab, opens the file at this position of the list (0 = the first).</translation>
    </message>
    <message>
        <source>posição</source>
        <translation>position</translation>
    </message>
    <message>
        <source>Depois, seleciona o evento desta posição (0 = o primeiro).</source>
        <translation>Then selects the event at this position (0 = the first).</translation>
    </message>
    <message>
        <source>Depois, aperta PLAY.</source>
        <translation>Then presses PLAY.</translation>
    </message>
    <message>
        <source>Usa um kit virtual, numa janela ao lado (sem o kit de verdade).</source>
        <translation>Uses a virtual kit, in a window beside (no real kit).</translation>
    </message>
    <message>
        <source>Importa os arquivos .zlab dados e sai, sem abrir a janela.</source>
        <translation>Imports the given .zlab files and exits, without opening the window.</translation>
    </message>
    <message>
        <source>Idioma: pt (português) ou en (inglês); sem esta opção, o da configuração ou o do sistema.</source>
        <translation>Language: pt (Portuguese) or en (English); without this option, the setting&apos;s or the system&apos;s.</translation>
    </message>
    <message>
        <source>idioma</source>
        <translation>language</translation>
    </message>
    <message>
        <source>arquivos</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Arquivos de laboratório (.zlab) a importar.</source>
        <translation>Lab files (.zlab) to import.</translation>
    </message>
    <message>
        <source>A opção --%1 precisa de um valor.</source>
        <translation>The option --%1 needs a value.</translation>
    </message>
    <message>
        <source>Endereço do kit inválido: %1 (%2)</source>
        <translation>Invalid kit address: %1 (%2)</translation>
    </message>
    <message>
        <source>o kit</source>
        <translation>the kit</translation>
    </message>
    <message>
        <source>a porta local</source>
        <translation>the local port</translation>
    </message>
    <message>
        <source>Linha do menu inválida: %1</source>
        <translation>Invalid menu row: %1</translation>
    </message>
    <message>
        <source>Posição inválida: %1</source>
        <translation>Invalid position: %1</translation>
    </message>
    <message>
        <source>A opção --import-lab precisa de pelo menos um arquivo .zlab.</source>
        <translation>The option --import-lab needs at least one .zlab file.</translation>
    </message>
    <message>
        <source>[arquivo.zlab...]</source>
        <translation>[file.zlab...]</translation>
    </message>
</context>
<context>
    <name>SwitchesPage</name>
    <message>
        <source>Ligar o carro</source>
        <translation>Switch the car on</translation>
    </message>
    <message>
        <source>Ativado</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Desativado</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Controle por teclado</source>
        <translation>Keyboard control</translation>
    </message>
    <message>
        <source>Teclado</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Movimento</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>Garra</source>
        <translation>Gripper</translation>
    </message>
    <message>
        <source>Modo inteligente</source>
        <translation>Smart mode</translation>
    </message>
    <message>
        <source>Modo manual</source>
        <translation>Manual mode</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Sensor ON</source>
        <translation>Sensor ON</translation>
    </message>
    <message>
        <source>Sensor OFF</source>
        <translation>Sensor OFF</translation>
    </message>
    <message>
        <source>Modo do sensor</source>
        <translation>Sensor mode</translation>
    </message>
    <message>
        <source>Rejeita luz</source>
        <translation>Avoids light</translation>
    </message>
    <message>
        <source>Segue luz</source>
        <translation>Follows light</translation>
    </message>
    <message>
        <source>Rejeita linha</source>
        <translation>Avoids the line</translation>
    </message>
    <message>
        <source>Segue linha</source>
        <translation>Follows the line</translation>
    </message>
    <message>
        <source>Tipo de sensor</source>
        <translation>Sensor type</translation>
    </message>
    <message>
        <source>Duplo</source>
        <translation>Double</translation>
    </message>
    <message>
        <source>Simples</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>Sentido do motor</source>
        <translation>Motor direction</translation>
    </message>
    <message>
        <source>Sentido anti-horário</source>
        <translation>Anticlockwise</translation>
    </message>
    <message>
        <source>Sentido horário</source>
        <translation>Clockwise</translation>
    </message>
</context>
<context>
    <name>TAppLanguage</name>
    <message>
        <source>Idioma inválido em %1: %2 (use pt ou en).</source>
        <translation>Invalid language in %1: %2 (use pt or en).</translation>
    </message>
</context>
<context>
    <name>TCommPortDriver</name>
    <message>
        <source>O dispositivo da porta %1 não respondeu (erro de entrada e saída). Desconecte o cabo USB do kit, conecte-o de novo e tente outra vez.</source>
        <translation>The device on port %1 did not answer (input/output error). Unplug the kit&apos;s USB cable, plug it in again and try again.</translation>
    </message>
    <message>
        <source>A porta %1 não foi encontrada. Verifique se o kit está ligado ao computador pelo cabo USB.</source>
        <translation>Port %1 was not found. Check that the kit is connected to the computer by its USB cable.</translation>
    </message>
    <message>
        <source>Sem permissão para abrir %1. No Linux, adicione seu usuário ao grupo dialout (sudo usermod -aG dialout $USER) e entre de novo na sessão.</source>
        <translation>No permission to open %1. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.</translation>
    </message>
    <message>
        <source>A porta %1 está em uso por outro programa. Feche esse programa e tente de novo.</source>
        <translation>Port %1 is in use by another program. Close that program and try again.</translation>
    </message>
    <message>
        <source>A porta %1 já está aberta.</source>
        <translation>Port %1 is already open.</translation>
    </message>
    <message>
        <source>A porta %1 não aceita as configurações de uma porta serial (115200 baud, 8N1). Confira se é a porta do kit.</source>
        <translation>Port %1 does not accept a serial port&apos;s settings (115200 baud, 8N1). Check that it is the kit&apos;s port.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta %1 (o sistema informou: %2).</source>
        <translation>Could not open port %1 (the system said: %2).</translation>
    </message>
    <message>
        <source>A conexão com a porta %1 foi perdida. Verifique o cabo USB do kit.</source>
        <translation>The connection to port %1 was lost. Check the kit&apos;s USB cable.</translation>
    </message>
</context>
<context>
    <name>TDBActions</name>
    <message>
        <source>O banco de dados está em uso por outro programa (%1). O Zentrik não espera por ele: o que for alterado agora será gravado, e a tela atualizada, assim que ele for liberado.</source>
        <translation>The database is in use by another program (%1). Zentrik does not wait for it: what is changed now will be saved, and the screen updated, as soon as it is released.</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>Uma alteração que esperava o banco de dados ser liberado não foi gravada (%1): %2</source>
        <translation>A change that was waiting for the database to be released was not saved (%1): %2</translation>
    </message>
</context>
<context>
    <name>TDBConnections</name>
    <message>
        <source>O banco de dados não está mais disponível.</source>
        <translation>The database is no longer available.</translation>
    </message>
    <message>
        <source>O banco de dados não está conectado.</source>
        <translation>The database is not connected.</translation>
    </message>
    <message>
        <source>Não foi possível abrir o banco de dados &quot;%1&quot;: %2</source>
        <translation>Could not open the database &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TDMdatabase</name>
    <message>
        <source>Erro ao criar diretório: </source>
        <translation>Error creating folder: </translation>
    </message>
    <message>
        <source>o banco de dados &quot;%1&quot; é de uma versão mais nova do Zentrik (versão %2) e foi aberto só para leitura; nada é gravado nele.</source>
        <translation>the database &quot;%1&quot; is from a newer version of Zentrik (version %2) and was opened read-only; nothing is saved in it.</translation>
    </message>
    <message>
        <source>o banco de dados não está aberto.</source>
        <translation>the database is not open.</translation>
    </message>
    <message>
        <source>O arquivo do banco de dados &quot;%1&quot; está danificado ou não é um banco de dados válido: %2</source>
        <translation>The database file &quot;%1&quot; is damaged or not a valid database: %2</translation>
    </message>
    <message>
        <source>Erro ao preparar o banco de dados &quot;%1&quot;: %2</source>
        <translation>Error preparing the database &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>O banco de dados &quot;%1&quot; está em uso por outro programa (%2). O Zentrik não espera por ele: ele será aberto assim que for liberado; até lá, nada pode ser gravado.</source>
        <translation>The database &quot;%1&quot; is in use by another program (%2). Zentrik does not wait for it: it will be opened as soon as it is released; until then, nothing can be saved.</translation>
    </message>
    <message>
        <source>O banco de dados &quot;%1&quot; é de uma versão mais nova do Zentrik (versão %2; esta versão do programa usa a %3). Ele foi aberto só para leitura e não será alterado: os laboratórios podem ser abertos e tocados, mas nada do que for feito será gravado. Para editá-los, atualize o Zentrik.</source>
        <translation>The database &quot;%1&quot; is from a newer version of Zentrik (version %2; this version of the program uses %3). It was opened read-only and will not be changed: the labs can be opened and played, but nothing done will be saved. To edit them, update Zentrik.</translation>
    </message>
    <message>
        <source>O arquivo do banco de dados &quot;%1&quot; está danificado: %2</source>
        <translation>The database file &quot;%1&quot; is damaged: %2</translation>
    </message>
    <message>
        <source>não é um banco de dados do Zentrik (não tem a tabela %1)</source>
        <translation>not a Zentrik database (it has no table %1)</translation>
    </message>
    <message>
        <source>não é um banco de dados do Zentrik (a tabela %1 não tem a coluna %2)</source>
        <translation>not a Zentrik database (table %1 has no column %2)</translation>
    </message>
    <message>
        <source>a versão do banco de dados, &quot;%1&quot;, não é um número</source>
        <translation>the database version, &quot;%1&quot;, is not a number</translation>
    </message>
    <message>
        <source>é de uma versão antiga (%1) que esta versão não sabe atualizar: a tabela %2 não tem a coluna %3</source>
        <translation>it is from an old version (%1) that this version cannot upgrade: table %2 has no column %3</translation>
    </message>
    <message>
        <source>sem número</source>
        <translation>no number</translation>
    </message>
    <message>
        <source>O banco de dados &quot;%1&quot; não pôde ser usado: %2. Ele também não pôde ser guardado à parte como &quot;%3&quot;; nada foi apagado nem alterado.</source>
        <translation>The database &quot;%1&quot; could not be used: %2. It could not be set aside as &quot;%3&quot; either; nothing was deleted or changed.</translation>
    </message>
    <message>
        <source>O banco de dados &quot;%1&quot; não pôde ser usado: %2. Ele não foi apagado: foi guardado como &quot;%3&quot;. Um banco de dados novo foi criado no lugar dele; nenhum outro arquivo foi mexido.</source>
        <translation>The database &quot;%1&quot; could not be used: %2. It was not deleted: it was kept as &quot;%3&quot;. A new database was made in its place; no other file was touched.</translation>
    </message>
    <message>
        <source>O banco de dados só pode ser recriado na thread que o abriu.</source>
        <translation>The database can only be made again on the thread that opened it.</translation>
    </message>
    <message>
        <source>foi pedido um banco de dados novo</source>
        <translation>a new database was asked for</translation>
    </message>
    <message>
        <source>Não foi possível criar consulta ao banco de dados.</source>
        <translation>Could not create a database query.</translation>
    </message>
</context>
<context>
    <name>TFDQuery</name>
    <message>
        <source>Erro ao executar comando no banco de dados: </source>
        <translation>Error running a database command: </translation>
    </message>
    <message>
        <source>Erro ao preparar comando no banco de dados</source>
        <translation>Error preparing a database command</translation>
    </message>
    <message>
        <source>Erro ao executar comando no banco de dados</source>
        <translation>Error running a database command</translation>
    </message>
    <message>
        <source>Nome inválido de tabela ou coluna: &quot;%1&quot;</source>
        <translation>Invalid table or column name: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>O comando não devolve registros: </source>
        <translation>The command returns no records: </translation>
    </message>
    <message>
        <source>Erro ao ler registros do banco de dados</source>
        <translation>Error reading records from the database</translation>
    </message>
    <message>
        <source>A consulta não está aberta (campo &quot;%1&quot;).</source>
        <translation>The query is not open (field &quot;%1&quot;).</translation>
    </message>
    <message>
        <source>Campo não encontrado: &quot;%1&quot;</source>
        <translation>Field not found: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Operação &quot;%1&quot; não permitida: a consulta não está aberta para leitura.</source>
        <translation>Operation &quot;%1&quot; not allowed: the query is not open for reading.</translation>
    </message>
    <message>
        <source>A consulta não indica a tabela em que gravar.</source>
        <translation>The query does not name the table to write to.</translation>
    </message>
    <message>
        <source>Não há registro para editar.</source>
        <translation>There is no record to edit.</translation>
    </message>
    <message>
        <source>O registro não está em edição (campo &quot;%1&quot;).</source>
        <translation>The record is not being edited (field &quot;%1&quot;).</translation>
    </message>
    <message>
        <source>Não há registro em edição para gravar.</source>
        <translation>There is no record being edited to save.</translation>
    </message>
    <message>
        <source>O registro %1 da tabela %2 não existe mais.</source>
        <translation>Record %1 of table %2 no longer exists.</translation>
    </message>
    <message>
        <source>Erro ao iniciar transação no banco de dados</source>
        <translation>Error starting a database transaction</translation>
    </message>
    <message>
        <source>Erro ao confirmar transação no banco de dados</source>
        <translation>Error committing a database transaction</translation>
    </message>
    <message>
        <source>Erro ao desfazer transação no banco de dados</source>
        <translation>Error rolling back a database transaction</translation>
    </message>
</context>
<context>
    <name>TFMain</name>
    <message>
        <source>Não foi possível criar arquivo.</source>
        <translation>Could not create the file.</translation>
    </message>
    <message>
        <source>Excluir o arquivo &quot;%1&quot; e todos os seus eventos?</source>
        <translation>Delete the file &quot;%1&quot; and all its events?</translation>
    </message>
    <message>
        <source>Conecte-se em seu Zentrik primeiro!</source>
        <translation>Connect to your Zentrik first!</translation>
    </message>
    <message>
        <source>LED Vermelho</source>
        <translation>Red LED</translation>
    </message>
    <message>
        <source>LED Verde</source>
        <translation>Green LED</translation>
    </message>
    <message>
        <source>LED Amarelo</source>
        <translation>Yellow LED</translation>
    </message>
    <message>
        <source>Não foi possível falar com o Zentrik: %1</source>
        <translation>Could not talk to the Zentrik: %1</translation>
    </message>
    <message>
        <source>endereço do kit inválido: %1 (%2)</source>
        <translation>invalid kit address: %1 (%2)</translation>
    </message>
    <message>
        <source>o novo evento</source>
        <translation>the new event</translation>
    </message>
    <message>
        <source>os movimentos dirigidos</source>
        <translation>the driven moves</translation>
    </message>
    <message>
        <source>a alteração do evento</source>
        <translation>the change to the event</translation>
    </message>
    <message>
        <source>a exclusão do evento</source>
        <translation>the deletion of the event</translation>
    </message>
    <message>
        <source>o novo arquivo &quot;%1&quot;</source>
        <translation>the new file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a exclusão do arquivo</source>
        <translation>the deletion of the file</translation>
    </message>
    <message>
        <source>o banco de dados não está aberto.</source>
        <translation>the database is not open.</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1. %2</source>
        <translation>Could not save %1. %2</translation>
    </message>
    <message>
        <source>O banco de dados foi liberado: a alteração que esperava foi gravada.</source>
        <translation>The database was released: the change that was waiting has been saved.</translation>
    </message>
    <message>
        <source>O banco de dados foi liberado: as %1 alterações que esperavam foram gravadas.</source>
        <translation>The database was released: the %1 changes that were waiting have been saved.</translation>
    </message>
</context>
<context>
    <name>TFirmwareCatalog</name>
    <message>
        <source>Sem consulta ao banco de dados.</source>
        <translation>No database query.</translation>
    </message>
    <message>
        <source>tamanho inválido</source>
        <translation>invalid size</translation>
    </message>
    <message>
        <source>tamanho desconhecido</source>
        <translation>unknown size</translation>
    </message>
    <message>
        <source>transferência incompleta</source>
        <translation>incomplete transfer</translation>
    </message>
</context>
<context>
    <name>TFrmREST</name>
    <message>
        <source>Operação cancelada</source>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Endereço inválido: %1</source>
        <translation>Invalid address: %1</translation>
    </message>
    <message>
        <source>resposta grande demais</source>
        <translation>answer too large</translation>
    </message>
    <message>
        <source>resposta incompleta</source>
        <translation>incomplete answer</translation>
    </message>
    <message>
        <source>Falha de comunicação com %1: %2</source>
        <translation>Communication with %1 failed: %2</translation>
    </message>
    <message>
        <source>O servidor respondeu %1 (%2)</source>
        <translation>The server answered %1 (%2)</translation>
    </message>
</context>
<context>
    <name>TLabEventDetail</name>
    <message>
        <source>Led vermelho</source>
        <translation>Red LED</translation>
    </message>
    <message>
        <source>Led verde</source>
        <translation>Green LED</translation>
    </message>
    <message>
        <source>Led amarelo</source>
        <translation>Yellow LED</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Beep</translation>
    </message>
</context>
<context>
    <name>TLabFileActions</name>
    <message>
        <source>Não foi possível exportar &quot;%1&quot; para %2: %3.</source>
        <translation>Could not export &quot;%1&quot; to %2: %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; foi exportado para %2.</source>
        <translation>&quot;%1&quot; was exported to %2.</translation>
    </message>
    <message>
        <source>o arquivo importado &quot;%1&quot;</source>
        <translation>the imported file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; já existia: importado como &quot;%2&quot;.</source>
        <translation>&quot;%1&quot; already existed: imported as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; foi importado em %2.</source>
        <translation>&quot;%1&quot; was imported into %2.</translation>
    </message>
    <message>
        <source>a cópia do arquivo</source>
        <translation>the copy of the file</translation>
    </message>
    <message>
        <source>o novo nome &quot;%1&quot;</source>
        <translation>the new name &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>TNMConnectivity</name>
    <message>
        <source>sem o barramento D-Bus do sistema</source>
        <translation>no system D-Bus</translation>
    </message>
    <message>
        <source>sem o barramento D-Bus do sistema: %1</source>
        <translation>no system D-Bus: %1</translation>
    </message>
    <message>
        <source>o barramento D-Bus do sistema não respondeu: %1</source>
        <translation>the system D-Bus did not answer: %1</translation>
    </message>
    <message>
        <source>o NetworkManager não está em execução</source>
        <translation>NetworkManager is not running</translation>
    </message>
</context>
<context>
    <name>TReplyWatch</name>
    <message>
        <source>cancelado</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>tempo de conexão esgotado</source>
        <translation>connection timed out</translation>
    </message>
    <message>
        <source>tempo de transferência esgotado</source>
        <translation>transfer timed out</translation>
    </message>
</context>
<context>
    <name>TVirtualKit</name>
    <message>
        <source>x %1 cm · y %2 cm · %3° · percorreu %4 m em %5 s</source>
        <translation>x %1 cm · y %2 cm · %3° · drove %4 m in %5 s</translation>
    </message>
    <message>
        <source>Bateu na parede!</source>
        <translation>Hit the wall!</translation>
    </message>
    <message>
        <source>Bateu numa caixa!</source>
        <translation>Hit a box!</translation>
    </message>
    <message>
        <source>Saiu do ringue!</source>
        <translation>Left the ring!</translation>
    </message>
    <message>
        <source>preto</source>
        <translation>black</translation>
    </message>
    <message>
        <source>branco</source>
        <translation>white</translation>
    </message>
    <message>
        <source>vê a luz</source>
        <translation>sees the light</translation>
    </message>
    <message>
        <source>escuro</source>
        <translation>dark</translation>
    </message>
    <message>
        <source>Sensores de linha
</source>
        <translation>Line sensors
</translation>
    </message>
    <message>
        <source>Sensor de luz
</source>
        <translation>Light sensor
</translation>
    </message>
    <message>
        <source>Sensores de luz
</source>
        <translation>Light sensors
</translation>
    </message>
    <message>
        <source>esq. </source>
        <translation>left </translation>
    </message>
    <message>
        <source>dir. </source>
        <translation>right </translation>
    </message>
    <message>
        <source>Distância
</source>
        <translation>Distance
</translation>
    </message>
    <message>
        <source>nada à frente</source>
        <translation>nothing ahead</translation>
    </message>
    <message>
        <source>%1 cm</source>
        <translation>%1 cm</translation>
    </message>
</context>
<context>
    <name>TVirtualKitArena</name>
    <message>
        <source>Livre</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>Linha</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Luz</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Obstáculos</source>
        <translation>Obstacles</translation>
    </message>
    <message>
        <source>Sumô</source>
        <translation>Sumo</translation>
    </message>
</context>
<context>
    <name>TVirtualKitSound</name>
    <message>
        <source>sem saída de áudio</source>
        <translation>no audio output</translation>
    </message>
</context>
<context>
    <name>TVirtualKitTexts</name>
    <message>
        <source>Inteligente e sumô</source>
        <translation>Smart car and sumo</translation>
    </message>
    <message>
        <source>Seguidor de linha</source>
        <translation>Line follower</translation>
    </message>
    <message>
        <source>Seguidor de luz</source>
        <translation>Light follower</translation>
    </message>
    <message>
        <source>Seguidor de linha ou de luz</source>
        <translation>Line or light follower</translation>
    </message>
    <message>
        <source>Lab motor</source>
        <translation>Motor lab</translation>
    </message>
    <message>
        <source>Lab buzzer</source>
        <translation>Buzzer lab</translation>
    </message>
    <message>
        <source>Lab LED</source>
        <translation>LED lab</translation>
    </message>
    <message>
        <source>Lab prog car</source>
        <translation>Prog car lab</translation>
    </message>
    <message>
        <source>Carro desligado</source>
        <translation>Car off</translation>
    </message>
    <message>
        <source>Modo manual</source>
        <translation>Manual mode</translation>
    </message>
    <message>
        <source>Segue linha</source>
        <translation>Follows the line</translation>
    </message>
    <message>
        <source>Rejeita linha</source>
        <translation>Avoids the line</translation>
    </message>
    <message>
        <source>Segue luz · Simples</source>
        <translation>Follows light · Single</translation>
    </message>
    <message>
        <source>Rejeita luz · Simples</source>
        <translation>Avoids light · Single</translation>
    </message>
    <message>
        <source>Segue luz · Duplo</source>
        <translation>Follows light · Double</translation>
    </message>
    <message>
        <source>Rejeita luz · Duplo</source>
        <translation>Avoids light · Double</translation>
    </message>
    <message>
        <source>Modo inteligente</source>
        <translation>Smart mode</translation>
    </message>
    <message>
        <source>Para trás</source>
        <translation>Backwards</translation>
    </message>
    <message>
        <source>Para a frente</source>
        <translation>Forwards</translation>
    </message>
    <message>
        <source>Para trás, virando à esquerda</source>
        <translation>Backwards, turning left</translation>
    </message>
    <message>
        <source>Para trás, virando à direita</source>
        <translation>Backwards, turning right</translation>
    </message>
    <message>
        <source>Para a frente, virando à esquerda</source>
        <translation>Forwards, turning left</translation>
    </message>
    <message>
        <source>Para a frente, virando à direita</source>
        <translation>Forwards, turning right</translation>
    </message>
    <message>
        <source>LED vermelho</source>
        <translation>Red LED</translation>
    </message>
    <message>
        <source>LED amarelo</source>
        <translation>Yellow LED</translation>
    </message>
    <message>
        <source>LED verde</source>
        <translation>Green LED</translation>
    </message>
</context>
<context>
    <name>TZenConnectivity</name>
    <message>
        <source>o serviço de rede do sistema falhou</source>
        <translation>the system&apos;s network service failed</translation>
    </message>
</context>
<context>
    <name>TableHelpers</name>
    <message>
        <source>A consulta não está aberta na tabela %1.</source>
        <translation>The query is not open on table %1.</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Indisponível</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>Conectado</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Desconectado</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>VirtualKitFloor</name>
    <message>
        <source>Arena</source>
        <translation>Arena</translation>
    </message>
    <message>
        <source>Voltar ao início</source>
        <translation>Back to start</translation>
    </message>
    <message>
        <source>O carro volta à posição de partida e o rastro é apagado</source>
        <translation>The car goes back to its start and the trail is cleared</translation>
    </message>
    <message>
        <source>Início aqui</source>
        <translation>Start here</translation>
    </message>
    <message>
        <source>Definir início aqui</source>
        <translation>Set the start here</translation>
    </message>
    <message>
        <source>A posição do carro agora passa a ser a de partida (também se pode arrastar o carro)</source>
        <translation>The car&apos;s present place becomes its start (you can also drag the car)</translation>
    </message>
    <message>
        <source>✎ Caneta abaixada</source>
        <translation>✎ Pen down</translation>
    </message>
    <message>
        <source>✎ Caneta levantada</source>
        <translation>✎ Pen up</translation>
    </message>
    <message>
        <source>Caneta</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Abaixada: o carro desenha o rastro</source>
        <translation>Down: the car draws its trail</translation>
    </message>
    <message>
        <source>Levantada: o carro anda sem desenhar</source>
        <translation>Up: the car drives without drawing</translation>
    </message>
    <message>
        <source>Apagar rastro</source>
        <translation>Clear trail</translation>
    </message>
    <message>
        <source>Afastar</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Ctrl e menos</source>
        <translation>Ctrl and minus</translation>
    </message>
    <message>
        <source>Aproximar</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Ctrl e mais</source>
        <translation>Ctrl and plus</translation>
    </message>
    <message>
        <source>Arena inteira</source>
        <translation>Whole arena</translation>
    </message>
    <message>
        <source>Ctrl e zero</source>
        <translation>Ctrl and zero</translation>
    </message>
    <message>
        <source>Seguir o carro</source>
        <translation>Follow the car</translation>
    </message>
    <message>
        <source>Com zoom, o carro fica no meio da vista</source>
        <translation>When zoomed, the car stays in the middle of the view</translation>
    </message>
    <message>
        <source>Luz em x %1 cm, y %2 cm</source>
        <translation>Light at x %1 cm, y %2 cm</translation>
    </message>
    <message>
        <source>Arraste, ou use as setas, para mover a luz</source>
        <translation>Drag it, or use the arrow keys, to move the light</translation>
    </message>
    <message>
        <source>Carro em x %1 cm, y %2 cm</source>
        <translation>Car at x %1 cm, y %2 cm</translation>
    </message>
    <message>
        <source>Arraste o carro, ou use as setas e Page Up/Page Down, para mudar a posição de partida</source>
        <translation>Drag the car, or use the arrow keys and Page Up/Page Down, to change its start</translation>
    </message>
    <message>
        <source>Escala: a barra mede 50 cm</source>
        <translation>Scale: the bar is 50 cm long</translation>
    </message>
    <message>
        <source>Luz</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Luz: posição da esquerda para a direita (cm)</source>
        <translation>Light: position from left to right (cm)</translation>
    </message>
    <message>
        <source>Luz: posição de baixo para cima (cm)</source>
        <translation>Light: position from bottom to top (cm)</translation>
    </message>
</context>
<context>
    <name>VirtualKitWindow</name>
    <message>
        <source>Kit virtual</source>
        <translation>Virtual kit</translation>
    </message>
    <message>
        <source>Atividade: %1</source>
        <translation>Activity: %1</translation>
    </message>
    <message>
        <source>%1 · %2 eventos</source>
        <translation>%1 · %2 events</translation>
    </message>
    <message>
        <source> · velocidade %1, curva %2</source>
        <translation> · speed %1, curve %2</translation>
    </message>
    <message>
        <source>Sair do projetor</source>
        <translation>Leave projector</translation>
    </message>
    <message>
        <source>Projetor</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>Modo projetor</source>
        <translation>Projector mode</translation>
    </message>
    <message>
        <source>Tela cheia com letras grandes (F11; Esc sai)</source>
        <translation>Full screen with large text (F11; Esc leaves)</translation>
    </message>
    <message>
        <source>Braço %1°, garra %2°</source>
        <translation>Arm %1°, gripper %2°</translation>
    </message>
    <message>
        <source>braço %1° · garra %2°</source>
        <translation>arm %1° · gripper %2°</translation>
    </message>
    <message>
        <source>%1 · velocidade %2</source>
        <translation>%1 · speed %2</translation>
    </message>
    <message>
        <source>Horário</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>Anti-horário</source>
        <translation>Anticlockwise</translation>
    </message>
    <message>
        <source>Motor parado</source>
        <translation>Motor stopped</translation>
    </message>
    <message>
        <source>LED %1 aceso</source>
        <translation>%1 LED on</translation>
    </message>
    <message>
        <source>LED %1 apagado</source>
        <translation>%1 LED off</translation>
    </message>
    <message>
        <source>Buzzer em silêncio</source>
        <translation>Buzzer silent</translation>
    </message>
    <message>
        <source>Som</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Som · %1</source>
        <translation>Sound · %1</translation>
    </message>
    <message>
        <source>Para o professor: datagramas recebidos</source>
        <translation>For the teacher: datagrams received</translation>
    </message>
    <message>
        <source>Últimos datagramas</source>
        <translation>Latest datagrams</translation>
    </message>
    <message>
        <source>%1 datagramas · %2 recusados (tamanho, soma de verificação)</source>
        <translation>%1 datagrams · %2 refused (size, checksum)</translation>
    </message>
    <message>
        <source>Vermelho</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Amarelo</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Verde</source>
        <translation>Green</translation>
    </message>
</context>
<context>
    <name>ZCatalogTexts</name>
    <message>
        <source>Erro ao comunicar com o servidor</source>
        <translation>Error communicating with the server</translation>
    </message>
    <message>
        <source>Firmware %1 da placa %2 disponível (%3)</source>
        <translation>Firmware %1 for board %2 available (%3)</translation>
    </message>
    <message>
        <source>Firmware: </source>
        <translation>Firmware: </translation>
    </message>
    <message>
        <source>Data: </source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>Nenhum arquivo de firmware disponível</source>
        <translation>No firmware file available</translation>
    </message>
    <message>
        <source>Nome de arquivo inválido no catálogo: %1</source>
        <translation>Invalid file name in the catalogue: %1</translation>
    </message>
    <message>
        <source>Endereço de firmware inválido no catálogo: %1</source>
        <translation>Invalid firmware address in the catalogue: %1</translation>
    </message>
    <message>
        <source>Configuração incompleta: preencha %1 no arquivo de configurações %2 para buscar atualizações de firmware.</source>
        <translation>Incomplete settings: fill in %1 in the settings file %2 to check for firmware updates.</translation>
    </message>
    <message>
        <source>Erro ao criar arquivo: %1</source>
        <translation>Error creating file: %1</translation>
    </message>
    <message>
        <source>Erro ao gravar arquivo: %1</source>
        <translation>Error writing file: %1</translation>
    </message>
    <message>
        <source>Falha ao baixar %1: %2</source>
        <translation>Download of %1 failed: %2</translation>
    </message>
    <message>
        <source>A resposta do catálogo não traz a lista de firmwares.</source>
        <translation>The catalogue&apos;s answer has no list of firmwares.</translation>
    </message>
    <message>
        <source>O catálogo não lista nenhum firmware.</source>
        <translation>The catalogue lists no firmware.</translation>
    </message>
    <message>
        <source>Nome de arquivo reservado no catálogo: %1 (é um arquivo do SDK do módulo); a entrada foi ignorada.</source>
        <translation>Reserved file name in the catalogue: %1 (it is a file of the module&apos;s SDK); the entry was ignored.</translation>
    </message>
    <message>
        <source>O arquivo %1 tem %2 bytes e não cabe no módulo (máximo %3 bytes); ele não foi baixado e o firmware guardado foi mantido.</source>
        <translation>The file %1 has %2 bytes and does not fit in the module (at most %3 bytes); it was not downloaded and the stored firmware was kept.</translation>
    </message>
    <message>
        <source>O servidor não entregou %1 (resposta %2); o arquivo guardado foi mantido.</source>
        <translation>The server did not deliver %1 (answer %2); the stored file was kept.</translation>
    </message>
    <message>
        <source>O catálogo não respondeu como esperado (resposta %1). Confira o endereço e as chaves do catálogo no arquivo de configurações %2.</source>
        <translation>The catalogue did not answer as expected (answer %1). Check the catalogue&apos;s address and keys in the settings file %2.</translation>
    </message>
</context>
<context>
    <name>ZFirmwareTexts</name>
    <message>
        <source>Atualizador de firmware</source>
        <translation>Firmware updater</translation>
    </message>
    <message>
        <source>Buscar atualizações</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>Gravar firmware</source>
        <translation>Write firmware</translation>
    </message>
    <message>
        <source>Limpar flash</source>
        <translation>Erase flash</translation>
    </message>
    <message>
        <source>Seleciona a Com</source>
        <translation>Select the COM port</translation>
    </message>
    <message>
        <source>Aguarde ...</source>
        <translation>Please wait ...</translation>
    </message>
    <message>
        <source>Verificando atualizações. Aguarde ...</source>
        <translation>Checking for updates. Please wait ...</translation>
    </message>
    <message>
        <source>Conectado na </source>
        <translation>Connected to </translation>
    </message>
    <message>
        <source>Não foi possível conectar na </source>
        <translation>Could not connect to </translation>
    </message>
    <message>
        <source>UART Desconectada</source>
        <translation>UART disconnected</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Baixando %1</source>
        <translation>Downloading %1</translation>
    </message>
    <message>
        <source>Gravando %1</source>
        <translation>Writing %1</translation>
    </message>
    <message>
        <source>Busca de atualizações não feita: o computador está na rede do kit. Conecte-se a uma rede com internet para buscar atualizações.</source>
        <translation>No update check: the computer is on the kit&apos;s network. Connect to a network with internet to check for updates.</translation>
    </message>
    <message>
        <source>Busca de atualizações não feita: sem acesso à internet.</source>
        <translation>No update check: no internet access.</translation>
    </message>
    <message>
        <source>Interromper a gravação agora pode deixar o módulo sem inicializar até que o firmware seja gravado de novo. Interromper a gravação?</source>
        <translation>Stopping the write now can leave the module unable to start until the firmware is written again. Stop the write?</translation>
    </message>
    <message>
        <source>Fechar a janela interrompe a gravação, o que pode deixar o módulo sem inicializar até que o firmware seja gravado de novo. Interromper e fechar?</source>
        <translation>Closing the window stops the write, which can leave the module unable to start until the firmware is written again. Stop and close?</translation>
    </message>
    <message>
        <source>Interromper</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Continuar gravando</source>
        <translation>Keep writing</translation>
    </message>
</context>
<context>
    <name>ZFlashTexts</name>
    <message>
        <source>Selecione a COM que está conectada no módulo Zentrik</source>
        <translation>Select the COM port the Zentrik module is connected to</translation>
    </message>
    <message>
        <source>Clique em buscar atualizações para baixar o firmware mais recente</source>
        <translation>Click Check for updates to download the latest firmware</translation>
    </message>
    <message>
        <source>Erro ao carregar arquivo de firmware</source>
        <translation>Error loading the firmware file</translation>
    </message>
    <message>
        <source>Limpando a flash. Aguarde ...</source>
        <translation>Erasing the flash. Please wait ...</translation>
    </message>
    <message>
        <source>Processo concluído!</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>Coloque novamente o módulo em modo de progamação.</source>
        <translation>Put the module in programming mode again.</translation>
    </message>
    <message>
        <source>Firmware: </source>
        <translation>Firmware: </translation>
    </message>
    <message>
        <source>Data: </source>
        <translation>Date: </translation>
    </message>
    <message>
        <source>Gravando firmware. Aguarde ...</source>
        <translation>Writing firmware. Please wait ...</translation>
    </message>
    <message>
        <source>Gravação concluída!</source>
        <translation>Write complete!</translation>
    </message>
    <message>
        <source>Executando o novo firmware ...</source>
        <translation>Running the new firmware ...</translation>
    </message>
    <message>
        <source>Gravador não encontrado: %1, nem esptool ou esptool.py no PATH</source>
        <translation>Flasher not found: %1, nor esptool or esptool.py on the PATH</translation>
    </message>
    <message>
        <source>Arquivo não encontrado: %1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>Erro ao criar arquivo: %1</source>
        <translation>Error creating file: %1</translation>
    </message>
    <message>
        <source>Nome de arquivo de firmware inválido: %1</source>
        <translation>Invalid firmware file name: %1</translation>
    </message>
    <message>
        <source>O arquivo %1 tem %2 bytes e não cabe no módulo: o máximo é %3 bytes (de %4 a %5).</source>
        <translation>The file %1 has %2 bytes and does not fit in the module: the most is %3 bytes (from %4 to %5).</translation>
    </message>
    <message>
        <source>Falha ao limpar a flash: %1</source>
        <translation>Erasing the flash failed: %1</translation>
    </message>
    <message>
        <source>Falha na gravação do firmware: %1</source>
        <translation>Writing the firmware failed: %1</translation>
    </message>
    <message>
        <source>operação interrompida. O módulo pode não inicializar até ser gravado de novo.</source>
        <translation>operation stopped. The module may not start until it is written again.</translation>
    </message>
    <message>
        <source>o gravador não terminou em %1 s e foi interrompido.</source>
        <translation>the flasher did not finish in %1 s and was stopped.</translation>
    </message>
    <message>
        <source>não foi possível executar o gravador (%1).</source>
        <translation>the flasher could not be run (%1).</translation>
    </message>
    <message>
        <source>o gravador terminou de forma anormal.</source>
        <translation>the flasher ended abnormally.</translation>
    </message>
    <message>
        <source>o gravador terminou com o código %1.</source>
        <translation>the flasher ended with code %1.</translation>
    </message>
    <message>
        <source>o módulo não respondeu. Confira o cabo USB e se o módulo está em modo de programação.</source>
        <translation>the module did not answer. Check the USB cable and that the module is in programming mode.</translation>
    </message>
    <message>
        <source>a porta %1 não existe. O módulo foi desconectado?</source>
        <translation>port %1 does not exist. Was the module unplugged?</translation>
    </message>
    <message>
        <source>sem permissão para abrir a porta %1. No Linux, seu usuário precisa estar no grupo dialout.</source>
        <translation>no permission to open port %1. On Linux, your user must be in the dialout group.</translation>
    </message>
    <message>
        <source>a porta %1 está em uso. Feche-a no botão da porta ou no outro programa que a usa.</source>
        <translation>port %1 is in use. Close it with the port button or in the other program using it.</translation>
    </message>
    <message>
        <source>as imagens se sobrepõem na memória do módulo.</source>
        <translation>the images overlap in the module&apos;s memory.</translation>
    </message>
    <message>
        <source>o gravador relatou um erro (veja acima).</source>
        <translation>the flasher reported an error (see above).</translation>
    </message>
    <message>
        <source>o gravador não foi executado (veja acima).</source>
        <translation>the flasher was not run (see above).</translation>
    </message>
</context>
</TS>
