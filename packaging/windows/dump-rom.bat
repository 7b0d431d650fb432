@echo off
rem Dumps the text of a ROM: drop the ROM file onto this file, or run
rem     dump-rom.bat path\to\game.gb
rem It runs quorin-dump.exe DUMP_TEXT on the ROM from this file's own folder, which must hold
rem table\ and text\, shows what the tool says and waits for a key before the window closes.
rem The exit status is the tool's: 0, or -1 after an ERROR line; 1 when no single ROM was given.
setlocal
if "%~1"=="" goto usage
if not "%~2"=="" goto too_many
rem The ROM's full path, taken while a relative path still means what the caller meant.
set "rom=%~f1"
pushd "%~dp0"
.\quorin-dump.exe DUMP_TEXT "%rom%"
set status=%errorlevel%
popd
echo.
if not "%status%"=="0" goto failed
echo Done: the scripts are text\script.txt and text\script_intro.txt next to dump-rom.bat.
goto wait

:failed
echo quorin-dump stopped: the line that starts with ERROR above says why.
goto wait

:too_many
echo Drop one ROM at a time onto dump-rom.bat: each dump overwrites the scripts of the last.
set status=1
goto wait

:usage
echo To dump the text of a ROM, drop the ROM file onto dump-rom.bat, or run
echo     dump-rom.bat path\to\game.gb
echo The folder of dump-rom.bat must hold table\table_dump.txt, table\table_intro.txt and text\.
echo QUICKSTART.txt in that folder tells more.
set status=1

:wait
echo Press any key to close this window.
pause >nul
exit /b %status%
