// Scene-file validator; filled in with the scene loader.
int main() { return 0; }
