// Entry point of the game; the headless host is filled in next.
int main() { return 0; }
